#include "GlobalSearch.h"

#include "TimeScale.h"
#include "nav/Router.h"
#include "service/SearchOperations.h"
#include "session/AuthSession.h"

#include <QApplication>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QString kStart = "Start typing to search across invoices, clients, projects, quotes, and tasks";
}

GlobalSearch::GlobalSearch(AppContext& app, QObject* parent)
    : QObject(parent), app_(app), pause_(new QTimer(this)) {
    pause_->setSingleShot(true);
    connect(pause_, &QTimer::timeout, this, &GlobalSearch::run);
    connect(app_.session, &AuthSession::portfolioChanged, this, [this] {
        if (!text_.trimmed().isEmpty()) run();
    });
    qApp->installEventFilter(this);
}

GlobalSearch::~GlobalSearch() {
    if (panel_) panel_->deleteLater();
}

void GlobalSearch::attach(QLineEdit* input) {
    input_ = input;
    input->setText(text_);
    connect(input, &QLineEdit::textEdited, this, &GlobalSearch::textChanged);
    connect(input, &QLineEdit::returnPressed, this, [this] {
        if (!hits_.isEmpty()) choose(0);
    });
}

void GlobalSearch::focus() {
    if (!input_) return;
    input_->setFocus(Qt::ShortcutFocusReason);
    input_->selectAll();
    if (text_.trimmed().isEmpty())
        show(kStart);
    else
        showHits();
}

void GlobalSearch::textChanged(const QString& text) {
    text_ = text;
    if (text.trimmed().isEmpty()) {
        pause_->stop();
        ++asked_; // an answer still on its way is for a text that is gone
        hits_.clear();
        show(kStart);
        return;
    }
    pause_->start(timing::scaled(kPauseMs));
}

void GlobalSearch::run() {
    const QString text = text_.trimmed();
    if (text.isEmpty() || app_.session->portfolioId() <= 0) return;
    const int asked = ++asked_;
    show("Searching...");
    search_ops::search(*app_.service, app_.session->portfolioId(), text, this,
                       [this, asked, text](const Reply& r) {
                           if (asked != asked_) return;
                           if (!r) {
                               hits_.clear();
                               show(r.errorOr("Search failed"));
                               retry_->show();
                               return;
                           }
                           hits_ = search_hits::from(r.payload);
                           if (hits_.isEmpty())
                               show(QStringLiteral("No results found for \u201c%1\u201d").arg(text));
                           else
                               showHits();
                       });
}

void GlobalSearch::show(const QString& state) {
    if (!input_) return;
    if (!panel_) {
        panel_ = new QFrame(input_->window());
        panel_->setObjectName("searchPanel");
        panel_->setFrameShape(QFrame::StyledPanel);
        panel_->setAttribute(Qt::WA_StyledBackground);
        auto* column = new QVBoxLayout(panel_);
        column->setContentsMargins(8, 8, 8, 8);
        state_ = new QLabel;
        state_->setObjectName("searchState");
        state_->setWordWrap(true);
        retry_ = new QPushButton("Retry");
        retry_->setObjectName("searchRetry");
        connect(retry_, &QPushButton::clicked, this, &GlobalSearch::run);
        list_ = new QListWidget;
        list_->setObjectName("searchResults");
        list_->setSpacing(3);
        connect(list_, &QListWidget::itemActivated, this,
                [this](QListWidgetItem* item) { choose(list_->row(item)); });
        connect(list_, &QListWidget::itemClicked, this,
                [this](QListWidgetItem* item) { choose(list_->row(item)); });
        column->addWidget(state_);
        column->addWidget(retry_, 0, Qt::AlignLeft);
        column->addWidget(list_);
    }
    retry_->hide();
    state_->setText(state);
    state_->setVisible(!state.isEmpty());
    list_->setVisible(state.isEmpty());
    place();
}

void GlobalSearch::showHits() {
    show({});
    list_->clear();
    for (const SearchHit& h : hits_) {
        auto* item = new QListWidgetItem(h.title + "\n" + h.subtitle + "  ·  " + h.type, list_);
        item->setToolTip(h.target);
    }
    place();
}

void GlobalSearch::place() {
    QWidget* top = input_->window();
    const QPoint at = input_->mapTo(top, QPoint(0, input_->height() + 4));
    const int width = std::max(input_->width(), 360);
    const int rows = list_->isVisible() ? int(hits_.size()) : 0;
    panel_->setGeometry(
        at.x(), at.y(), std::min(width, top->width() - at.x() - 8),
        std::min(rows * 52 + 16 + (state_->isVisible() ? 56 : 0), top->height() - at.y() - 8));
    panel_->show();
    panel_->raise();
}

void GlobalSearch::choose(int row) {
    if (row < 0 || row >= hits_.size()) return;
    const QString target = hits_[row].target;
    text_.clear();
    hits_.clear();
    if (input_) input_->clear();
    close();
    app_.router->navigate(target);
}

void GlobalSearch::close() {
    if (panel_) panel_->hide();
}

bool GlobalSearch::isOpen() const {
    return panel_ && panel_->isVisible();
}

QString GlobalSearch::stateText() const {
    return panel_ && state_->isVisible() ? state_->text() : QString();
}

bool GlobalSearch::eventFilter(QObject* watched, QEvent* event) {
    if (!isOpen()) return false;
    if (event->type() == QEvent::KeyPress && watched == input_) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape) {
            close();
            return true;
        }
        if (key == Qt::Key_Down && list_->isVisible() && list_->count() > 0) {
            list_->setFocus();
            list_->setCurrentRow(0);
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress && watched == list_ &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        close();
        return true;
    }
    if (event->type() == QEvent::MouseButtonPress) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && w != input_ && !panel_->isAncestorOf(w) && w != panel_) close();
    }
    return false;
}
