#include "RecordListView.h"

#include "Appearance.h"
#include "Icons.h"
#include "RecordTableModel.h"
#include "StateView.h"
#include "TableDelegates.h"

#include <QApplication>
#include <QCursor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace {
constexpr int kRowHeight = 52;
}

RecordListView::RecordListView(QList<RecordColumn> columns, QWidget* parent)
    : QWidget(parent), model_(new RecordTableModel(std::move(columns), this)) {
    setObjectName("recordList");
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);

    table_ = new QTableView;
    table_->setObjectName("recordTable");
    table_->setModel(model_);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setDefaultSectionSize(kRowHeight);
    table_->setShowGrid(false);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    table_->setWordWrap(false);
    table_->setMouseTracking(true);
    table_->setTabKeyNavigation(false);
    table_->installEventFilter(this);
    auto* header = table_->horizontalHeader();
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setMinimumSectionSize(72);
    header->setSectionsClickable(true);
    header->setHighlightSections(false);
    for (int i = 0; i < model_->columns().size(); ++i) {
        const RecordColumn& c = model_->column(i);
        if (c.width > 0) {
            header->setSectionResizeMode(i, QHeaderView::Fixed);
            table_->setColumnWidth(i, c.width);
        } else {
            header->setSectionResizeMode(i, QHeaderView::Stretch);
        }
        if (c.kind == RecordColumn::Badge) table_->setItemDelegateForColumn(i, new BadgeDelegate(table_));
        if (c.kind == RecordColumn::Actions) {
            QList<QPixmap> pictures;
            for (const QString& name : c.actions)
                pictures << icons::pixmap(
                    name,
                    name == "x" || name == "trash"
                        ? Appearance::paletteColour("danger",
                                                    palette().color(QPalette::Window).lightness() < 128)
                        : palette().color(QPalette::Text),
                    18);
            table_->setItemDelegateForColumn(i, new IconActionsDelegate(pictures, table_));
        }
    }
    connect(header, &QHeaderView::sectionClicked, this, [this](int section) {
        if (!model_->column(section).sortKey.isEmpty()) emit sortRequested(model_->column(section).sortKey);
    });
    connect(table_, &QTableView::clicked, this, &RecordListView::clicked);
    connect(table_, &QTableView::entered, this, [this](const QModelIndex& index) {
        const RecordColumn& c = model_->column(index.column());
        table_->viewport()->setCursor(c.emphasis || c.kind == RecordColumn::Actions ? Qt::PointingHandCursor
                                                                                    : Qt::ArrowCursor);
        if (c.kind == RecordColumn::Actions) {
            const int x =
                table_->viewport()->mapFromGlobal(QCursor::pos()).x() - table_->visualRect(index).left();
            const int hit = IconActionsDelegate::hit(x, int(c.actions.size()));
            table_->setToolTip(hit >= 0 && hit < c.actionTips.size() ? c.actionTips.at(hit) : QString());
        } else {
            table_->setToolTip({});
        }
    });

    state_ = new StateView;
    connect(state_, &StateView::retryRequested, this, &RecordListView::reload);
    connect(state_, &StateView::actionRequested, this, &RecordListView::actionRequested);
    stack_ = new QStackedWidget;
    stack_->addWidget(state_);
    stack_->addWidget(table_);
    v->addWidget(stack_);

    pager_ = new QWidget;
    auto* p = new QHBoxLayout(pager_);
    p->setContentsMargins(0, 0, 0, 0);
    pageLabel_ = new QLabel;
    pageLabel_->setObjectName("muted");
    prev_ = new QPushButton("Prev");
    prev_->setObjectName("pagerPrev");
    next_ = new QPushButton("Next");
    next_->setObjectName("pagerNext");
    p->addWidget(pageLabel_);
    p->addStretch();
    p->addWidget(prev_);
    pageButtons_ = new QHBoxLayout;
    p->addLayout(pageButtons_);
    p->addWidget(next_);
    connect(prev_, &QPushButton::clicked, this, [this] { load(page_ - 1); });
    connect(next_, &QPushButton::clicked, this, [this] { load(page_ + 1); });
    pager_->hide();
    v->addWidget(pager_);
    fitHeight();
}

void RecordListView::setSource(Fetch fetch, QStringList listKeys, int limit) {
    fetch_ = std::move(fetch);
    listKeys_ = std::move(listKeys);
    limit_ = limit;
}

void RecordListView::setEmptyText(const QString& title, const QString& text, const QString& actionText) {
    emptyTitle_ = title;
    emptyText_ = text;
    emptyAction_ = actionText;
}

void RecordListView::setCurrency(const QString& currency) {
    model_->setCurrency(currency);
    model_->setRecords(model_->records());
}

void RecordListView::restart() {
    load(1);
}
void RecordListView::reload() {
    load(page_);
}
void RecordListView::goToPage(int page) {
    load(page);
}

void RecordListView::load(int page) {
    if (!fetch_) return;
    page = std::max(1, page);
    const int load = ++loads_;
    if (model_->records().isEmpty() || failed_state_) {
        state_->showLoading(loadingText_);
        stack_->setCurrentWidget(state_);
    }
    prev_->setEnabled(false);
    next_->setEnabled(false);
    fetch_(page, limit_, this, [this, load, page](const Reply& answer) {
        if (load != loads_) return; // a newer request's answer is on its way
        const Reply reply = answer.withFallback(failureText_);
        if (!reply) {
            failed_state_ = true;
            loadedRows_ = {};
            model_->setRecords({});
            state_->showError(reply.error);
            stack_->setCurrentWidget(state_);
            pager_->hide();
            fitHeight();
            if (failed_) failed_(reply.error);
            return;
        }
        failed_state_ = false;
        loadedRows_ = reply.list(listKeys_);
        page_ = page;
        total_ = reply.total(loadedRows_.size());
        pages_ = limit_ > 0 ? reply.pages(limit_, loadedRows_.size()) : 1;
        refilter();
        if (loaded_) loaded_(reply);
    });
}

void RecordListView::showRecords(const QJsonArray& records) {
    failed_state_ = false;
    page_ = pages_ = 1;
    total_ = records.size();
    loadedRows_ = records;
    refilter();
}

void RecordListView::setLoaded(const QJsonArray& rows, qint64 total) {
    loadedRows_ = rows;
    total_ = total;
    refilter();
}

void RecordListView::refilter() {
    if (failed_state_) return;
    if (!keep_) return show(loadedRows_);
    QJsonArray shown;
    for (const QJsonValue& v : loadedRows_)
        if (keep_(v.toObject())) shown.append(v);
    show(shown);
}

void RecordListView::show(const QJsonArray& rows) {
    model_->setRecords(rows);
    if (rows.isEmpty()) {
        state_->showEmpty(emptyTitle_, emptyText_, emptyAction_);
        stack_->setCurrentWidget(state_);
    } else {
        stack_->setCurrentWidget(table_);
    }
    pageLabel_->setText(pagerText());
    pager_->setVisible(pages_ > 1 || page_ > 1);
    prev_->setEnabled(page_ > 1);
    next_->setEnabled(page_ < pages_);
    showPageButtons();
    fitHeight();
}

void RecordListView::showPageButtons() {
    while (QLayoutItem* item = pageButtons_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (!numbered_) return;
    const int from = std::max(1, std::min(page_ - 2, pages_ - 4)), to = std::min(pages_, from + 4);
    for (int p = from; p <= to; ++p) {
        auto* b = new QPushButton(QString::number(p));
        b->setObjectName("pagerPage");
        if (p == page_) b->setProperty("kind", "primary");
        connect(b, &QPushButton::clicked, this, [this, p] { load(p); });
        pageButtons_->addWidget(b);
    }
}

void RecordListView::fitHeight() {
    if (stack_->currentWidget() == table_) {
        const int rows = model_->rowCount();
        const int height =
            table_->horizontalHeader()->sizeHint().height() + rows * kRowHeight + 2 * table_->frameWidth() +
            (table_->horizontalScrollBar()->isVisible() ? table_->horizontalScrollBar()->height() : 0) + 2;
        table_->setFixedHeight(height);
        stack_->setFixedHeight(height);
    } else {
        stack_->setFixedHeight(std::max(220, state_->sizeHint().height()));
    }
}

const QJsonArray& RecordListView::records() const {
    return model_->records();
}
QJsonObject RecordListView::record(int row) const {
    return model_->record(row);
}
QString RecordListView::stateText() const {
    return stack_->currentWidget() == state_ ? state_->title() : QString();
}
QString RecordListView::pagerText() const {
    return pagerText_ ? pagerText_(page_, pages_, total_)
                      : QStringLiteral("Page %1 of %2").arg(page_).arg(pages_);
}

void RecordListView::clicked(const QModelIndex& index) {
    if (!index.isValid()) return;
    const RecordColumn& c = model_->column(index.column());
    if (c.kind == RecordColumn::Actions) {
        const int x =
            table_->viewport()->mapFromGlobal(QCursor::pos()).x() - table_->visualRect(index).left();
        const int hit = IconActionsDelegate::hit(x, int(c.actions.size()));
        if (hit >= 0) emit actionTriggered(hit, model_->record(index.row()));
        return;
    }
    if (c.emphasis) emit activated(model_->record(index.row()));
}

bool RecordListView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == table_ && event->type() == QEvent::KeyPress) {
        const auto key = static_cast<QKeyEvent*>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && table_->currentIndex().isValid()) {
            emit activated(model_->record(table_->currentIndex().row()));
            return true;
        }
    }
    if (watched == table_ && event->type() == QEvent::Resize) fitHeight();
    return QWidget::eventFilter(watched, event);
}
