#pragma once
#include "nav/AppContext.h"
#include "ui/DetailShell.h"

#include <QJsonObject>

class StatCard;

// "Summary" of a client: the billed figures and the credit balance, the
// invoice counts, recent activity, then the profile in four blocks.
class ClientSummaryTab : public DetailTab {
    Q_OBJECT
public:
    // `details` is the screen's loaded ClientDetails, read on every load().
    ClientSummaryTab(AppContext& app, const QJsonObject& details, QWidget* parent = nullptr);
    void load() override;
    // The client's credit balance as the credits tab shows it ("…" while it loads, "—" when it failed).
    void setBalance(const QString& text);

private:
    AppContext& app_;
    const QJsonObject& details_;
    QString balance_ = "…";
    QWidget* body_ = nullptr;
    StatCard* balanceCard_ = nullptr;
};
