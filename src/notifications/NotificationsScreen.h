#pragma once
#include "nav/AppContext.h"
#include "ui/Screen.h"

class NotificationChoicesDialog;
class QComboBox;
class QLabel;
class QTabBar;
class RecordListView;

// "/notifications": what the member was told, in two feeds: the business's events (quotes
// answered, payments, acknowledgments, …) and task activity. Tabs "All", "Unread" and "Read", a
// type filter, pages of 10 to 100, "Mark read" per row and "Mark all read". A row opens what it is
// about (and counts as read). "Choose what arrives" sets the member's own choices.
class NotificationsScreen : public Screen {
    Q_OBJECT
public:
    explicit NotificationsScreen(const ScreenArgs& args);
    RecordListView* list() const { return list_; }
    QString summaryText() const;
    void setFeed(int feed); // 0 business, 1 tasks
    void markAllRead();
    NotificationChoicesDialog* openChoices();

private:
    void fetch(int page, int limit, QObject* ctx, const std::function<void(const struct Reply&)>& done);
    void loaded(qint64 total, qint64 unread);
    void markRead(const QJsonObject& row);
    void fillTypes();

    AppContext& app_;
    int feed_ = 0;
    QTabBar *feeds_, *tabs_;
    QComboBox *type_, *pageSize_;
    QLabel* summary_;
    RecordListView* list_;
    qint64 total_ = 0, unread_ = 0;
};
