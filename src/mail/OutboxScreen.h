#pragma once
#include "nav/AppContext.h"
#include "ui/Screen.h"

#include <QJsonObject>

class RecordListView;
class StatusBanners;

// "/settings/outbox": the portfolio's e-mail as it stands: sent, queued (no mail server),
// retrying with the server's last answer, or given up; each can be sent again or deleted.
class OutboxScreen : public Screen {
    Q_OBJECT
public:
    explicit OutboxScreen(const ScreenArgs& args);
    RecordListView* list() const { return list_; }
    StatusBanners* banners() const { return banners_; }
    void retry(const QJsonObject& message);
    void askDelete(const QJsonObject& message);

private:
    AppContext& app_;
    StatusBanners* banners_;
    RecordListView* list_;
};
