#include "NotificationsScreen.h"

#include "NotificationChoicesDialog.h"
#include "core/Formats.h"
#include "nav/Router.h"
#include "service/NotificationOperations.h"
#include "service/ServiceClient.h"
#include "service/TaskOperations.h"
#include "session/AuthSession.h"
#include "ui/FormParts.h"
#include "ui/Notices.h"
#include "ui/RecordListView.h"
#include "ui/WheelGuard.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace {
const QList<QPair<QString, QString>> kBusinessTypes{{"all", "All types"},
                                                    {"quote_answered", "Quote answered"},
                                                    {"payment_received", "Payment received"},
                                                    {"document_acknowledged", "Document acknowledged"},
                                                    {"leave_requested", "Leave requested"},
                                                    {"payroll_processed", "Payroll processed"},
                                                    {"import_failed", "Import failed"}};
const QList<QPair<QString, QString>> kTaskTypes{{"all", "All types"},
                                                {"task_assigned", "Task Assigned"},
                                                {"task_updated", "Task Updated"},
                                                {"task_completed", "Task Completed"},
                                                {"task_comment", "Task Comment"},
                                                {"collaborators_updated", "Collaborators Updated"}};

bool unread(const QJsonObject& r) {
    return r.value("read_at").toString().isEmpty();
}
QString plural(qint64 n, const QString& word) {
    return QString::number(n) + " " + word + (n == 1 ? "" : "s");
}
} // namespace

NotificationsScreen::NotificationsScreen(const ScreenArgs& args) : app_(args.app) {
    setObjectName("notificationsScreen");
    auto* page = form::scrollPage(this);
    auto* top = new QHBoxLayout;
    auto* words = new QVBoxLayout;
    words->addWidget(form::heading("Notifications"));
    summary_ = form::line({});
    summary_->setObjectName("notificationsSummary");
    words->addWidget(summary_);
    top->addLayout(words, 1);
    auto* refresh = new QPushButton("Refresh");
    auto* markAll = new QPushButton("Mark all read");
    markAll->setObjectName("markAllRead");
    auto* choices = new QPushButton("Choose what arrives");
    choices->setObjectName("notificationChoicesButton");
    connect(choices, &QPushButton::clicked, this, &NotificationsScreen::openChoices);
    top->addWidget(choices, 0, Qt::AlignTop);
    top->addWidget(refresh, 0, Qt::AlignTop);
    top->addWidget(markAll, 0, Qt::AlignTop);
    page->addLayout(top);

    feeds_ = new QTabBar;
    feeds_->setObjectName("notificationFeeds");
    feeds_->addTab("Business");
    feeds_->addTab("Tasks");
    feeds_->setExpanding(false);
    page->addWidget(feeds_);

    auto* filters = form::card();
    auto* f = new QHBoxLayout(filters);
    f->setContentsMargins(16, 10, 16, 10);
    f->addWidget(form::text("Filters"));
    type_ = new QComboBox;
    type_->setObjectName("typeFilter");
    type_->setToolTip("Filter by type");
    pageSize_ = new QComboBox;
    pageSize_->setObjectName("pageSize");
    pageSize_->setToolTip("Items per page");
    for (int n : {10, 20, 50, 100})
        pageSize_->addItem(QStringLiteral("%1 per page").arg(n), n);
    pageSize_->setCurrentIndex(1);
    auto* resetFilters = form::link("Reset filters");
    f->addWidget(type_);
    f->addWidget(pageSize_);
    f->addStretch();
    f->addWidget(resetFilters);
    wheel_guard::install(filters);
    page->addWidget(filters);

    tabs_ = new QTabBar;
    tabs_->setObjectName("readTabs");
    for (const char* t : {"All", "Unread", "Read"})
        tabs_->addTab(t);
    tabs_->setExpanding(false);
    page->addWidget(tabs_);

    RecordColumn message = RecordColumn::computed("Message", [](const QJsonObject& r) {
        const QString title = r.value("title").toString(), text = r.value("message").toString();
        return (unread(r) ? QStringLiteral("● ") : QString()) +
               (title.isEmpty() ? text : title + " — " + text);
    });
    message.emphasised();
    list_ = new RecordListView(
        {message,
         RecordColumn::computed(
             "Action",
             [](const QJsonObject& r) {
                 const QString kind = r.value(r.contains("kind") ? "kind" : "type").toString();
                 return kind.isEmpty() ? QStringLiteral("notification") : QString(kind).replace('_', ' ');
             },
             180),
         RecordColumn::computed(
             "Status", [](const QJsonObject& r) { return unread(r) ? "pending" : "read"; }, 90)
             .toned([](const QJsonObject& r) {
                 return unread(r) ? QStringLiteral("info") : QStringLiteral("muted");
             }),
         RecordColumn::computed(
             "Date", [](const QJsonObject& r) { return formats::dateTime(r.value("created_at").toString()); },
             170),
         [] {
             RecordColumn c = RecordColumn::of("Actions", {}, 70).as(RecordColumn::Actions);
             c.actions = {"check"};
             c.actionTips = {"Mark read"};
             return c;
         }()});
    list_->setObjectName("notificationsList");
    list_->setEmptyText("No notifications", "You're all caught up!");
    list_->setLoadingText("Loading notifications…");
    list_->setFailureText("Failed to load notifications");
    list_->setPagerText([this](int page, int pages, qint64 total) {
        return QStringLiteral("Page %1 of %2 • Showing %3 of %4")
            .arg(page)
            .arg(pages)
            .arg(list_->records().size())
            .arg(plural(total, "notification"));
    });
    list_->onLoaded([this](const Reply& r) {
        loaded(r.total(r.list({"notifications"}).size()), r.payload.value("unread_count").toInteger());
    });
    list_->onFailed([this](const QString&) { summary_->setText("—"); });
    page->addWidget(list_);
    page->addStretch(1);

    connect(list_, &RecordListView::activated, this, [this](const QJsonObject& r) {
        if (unread(r)) markRead(r);
        const QString link = r.value("link").toString();
        if (feed_ == 0 && !link.isEmpty()) app_.router->navigate(link);
        if (feed_ == 1 && r.value("task_id").toInteger() > 0)
            app_.router->navigate(QStringLiteral("/tasks?task=%1").arg(r.value("task_id").toInteger()));
    });
    connect(list_, &RecordListView::actionTriggered, this, [this](int, const QJsonObject& r) {
        if (unread(r)) markRead(r);
    });
    connect(refresh, &QPushButton::clicked, list_, &RecordListView::reload);
    connect(markAll, &QPushButton::clicked, this, &NotificationsScreen::markAllRead);
    connect(feeds_, &QTabBar::currentChanged, this, &NotificationsScreen::setFeed);
    connect(tabs_, &QTabBar::currentChanged, list_, &RecordListView::restart);
    connect(type_, &QComboBox::currentIndexChanged, list_, &RecordListView::restart);
    connect(pageSize_, &QComboBox::currentIndexChanged, this, [this] {
        list_->setSource([this](int p, int l, QObject* ctx, ReplyCallback done) { fetch(p, l, ctx, done); },
                         {"notifications"}, pageSize_->currentData().toInt());
        list_->restart();
    });
    connect(resetFilters, &QPushButton::clicked, this, [this] {
        const QSignalBlocker a(tabs_), b(type_), c(pageSize_);
        tabs_->setCurrentIndex(0);
        type_->setCurrentIndex(0);
        pageSize_->setCurrentIndex(1);
        list_->setSource([this](int p, int l, QObject* ctx, ReplyCallback done) { fetch(p, l, ctx, done); },
                         {"notifications"}, 20);
        list_->restart();
    });
    connect(app_.session, &AuthSession::portfolioChanged, list_, &RecordListView::restart);
    fillTypes();
    list_->setSource([this](int p, int l, QObject* ctx, ReplyCallback done) { fetch(p, l, ctx, done); },
                     {"notifications"}, 20);
    list_->restart();
    markReady();
}

NotificationChoicesDialog* NotificationsScreen::openChoices() {
    auto* dialog = new NotificationChoicesDialog(app_, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &NotificationChoicesDialog::saved, this,
            [this] { app_.notices->notify("Saved", "Your notification choices were saved."); });
    dialog->open();
    return dialog;
}

void NotificationsScreen::fillTypes() {
    const QSignalBlocker quiet(type_);
    type_->clear();
    for (const auto& [value, label] : feed_ == 0 ? kBusinessTypes : kTaskTypes)
        type_->addItem(label, value);
}

void NotificationsScreen::setFeed(int feed) {
    feed_ = feed;
    fillTypes();
    list_->restart();
}

void NotificationsScreen::fetch(int page, int limit, QObject* ctx,
                                const std::function<void(const Reply&)>& done) {
    const qint64 pid = app_.session->portfolioId();
    const QString type =
        type_->currentData().toString() == "all" ? QString() : type_->currentData().toString();
    const int tab = tabs_->currentIndex();
    if (feed_ == 0) {
        notification_ops::listNotifications(*app_.service, pid,
                                            {page, limit,
                                             tab == 1   ? "unread"
                                             : tab == 2 ? "read"
                                                        : "",
                                             type},
                                            ctx, done);
        return;
    }
    notification_ops::listTaskNotifications(*app_.service, pid,
                                            {page, limit,
                                             tab == 1   ? "unread"
                                             : tab == 2 ? "read"
                                                        : "",
                                             type},
                                            ctx, done);
}

void NotificationsScreen::loaded(qint64 total, qint64 unreadCount) {
    total_ = total;
    unread_ = unreadCount;
    tabs_->setTabText(0, QStringLiteral("All (%1)").arg(total_));
    tabs_->setTabText(1, QStringLiteral("Unread (%1)").arg(unread_));
    tabs_->setTabText(2, QStringLiteral("Read (%1)").arg(std::max<qint64>(0, total_ - unread_)));
    summary_->setText(
        plural(total_, "notification") + " • " +
        (unread_ > 0 ? QStringLiteral("%1 unread").arg(unread_) : QStringLiteral("All caught up")));
}

QString NotificationsScreen::summaryText() const {
    return summary_->text();
}

void NotificationsScreen::markRead(const QJsonObject& row) {
    const qint64 pid = app_.session->portfolioId();
    const auto done = [this](const Reply& r) {
        if (!r) return; // a failed mark changes nothing on the screen
        list_->reload();
    };
    if (feed_ == 0)
        notification_ops::markNotificationRead(*app_.service, pid, row.value("id").toInteger(), this, done);
    else
        task_ops::markTaskNotificationsRead(*app_.service, pid, QJsonArray{row.value("id")}, this, done);
}

void NotificationsScreen::markAllRead() {
    const qint64 pid = app_.session->portfolioId();
    const auto done = [this](const Reply& r) {
        if (r) list_->reload();
    };
    if (feed_ == 0)
        notification_ops::markAllNotificationsRead(*app_.service, pid, this, done);
    else
        task_ops::markTaskNotificationsRead(*app_.service, pid, {}, this, done);
}
