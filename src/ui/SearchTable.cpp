#include "SearchTable.h"

#include "FormParts.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

SearchTable::SearchTable(const QString& searchPlaceholder, const QStringList& headers,
                         const QString& emptyText, QWidget* parent)
    : QWidget(parent), empty_(emptyText) {
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 12, 0, 0);
    v->setSpacing(10);
    search_ = form::input(searchPlaceholder, "tableSearch");
    search_->setMaximumWidth(360);
    connect(search_, &QLineEdit::textChanged, this, &SearchTable::searchChanged);
    v->addWidget(search_);
    table_ = new QTableWidget(0, int(headers.size()));
    table_->setHorizontalHeaderLabels(headers);
    table_->verticalHeader()->hide();
    table_->setShowGrid(false);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setFocusPolicy(Qt::NoFocus);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    table_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table_->verticalHeader()->setDefaultSectionSize(44);
    table_->setMinimumHeight(240);
    connect(table_, &QTableWidget::cellClicked, this, [this](int row, int) {
        if (rowClicked_) rowClicked_(row);
    });
    v->addWidget(table_, 1);
    status_ = form::line(emptyText);
    status_->setAlignment(Qt::AlignCenter);
    v->addWidget(status_);
    pager_ = new QWidget;
    auto* p = new QHBoxLayout(pager_);
    p->setContentsMargins(0, 0, 0, 0);
    pageLabel_ = form::line({});
    prev_ = new QPushButton("Prev");
    next_ = new QPushButton("Next");
    connect(prev_, &QPushButton::clicked, this, [this] { emit pageRequested(page_ - 1); });
    connect(next_, &QPushButton::clicked, this, [this] { emit pageRequested(page_ + 1); });
    p->addWidget(pageLabel_);
    p->addStretch();
    p->addWidget(prev_);
    p->addWidget(next_);
    pager_->hide();
    v->addWidget(pager_);
}

QString SearchTable::search() const {
    return search_->text();
}

void SearchTable::setLoading(const QString& text) {
    if (text.isEmpty()) return setRows(rows_);
    status_->setText(text);
    status_->show();
}

void SearchTable::setBadgeColumn(int column, const std::function<QString(const QString&)>& tone) {
    badgeColumn_ = column;
    tone_ = tone;
}

void SearchTable::setRowActions(const QStringList& labels,
                                const std::function<void(int, const QString&)>& run) {
    actions_ = labels;
    runAction_ = run;
}

void SearchTable::setRows(const QList<QStringList>& rows) {
    rows_ = rows;
    table_->clearContents();
    table_->setRowCount(int(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows[r].size() && c < table_->columnCount(); ++c) {
            if (c == badgeColumn_) {
                auto* cell = new QWidget;
                auto* l = new QHBoxLayout(cell);
                auto* badge = new QLabel(rows[r][c]);
                badge->setObjectName("badge");
                badge->setProperty("tone", tone_ ? tone_(rows[r][c]) : QString("muted"));
                l->addWidget(badge, 0, Qt::AlignVCenter);
                l->addStretch();
                table_->setCellWidget(r, c, cell);
            } else {
                table_->setItem(r, c, new QTableWidgetItem(rows[r][c]));
            }
        }
        if (!actions_.isEmpty()) {
            auto* cell = new QWidget;
            auto* l = new QHBoxLayout(cell);
            l->setContentsMargins(2, 2, 2, 2);
            for (const QString& label : actions_) {
                auto* b = new QPushButton(label);
                connect(b, &QPushButton::clicked, this, [this, r, label] { runAction_(r, label); });
                l->addWidget(b);
            }
            table_->setCellWidget(r, table_->columnCount() - 1, cell);
        }
    }
    status_->setText(empty_);
    status_->setVisible(rows.isEmpty());
}

void SearchTable::setPager(int page, int pages) {
    page_ = page;
    pages_ = std::max(1, pages);
    pageLabel_->setText(pagerText());
    prev_->setEnabled(page_ > 1);
    next_->setEnabled(page_ < pages_);
    pager_->show();
}

QString SearchTable::pagerText() const {
    return QStringLiteral("Page %1 of %2").arg(page_).arg(pages_);
}
