#pragma once
#include "nav/AppContext.h"
#include "ui/Screen.h"

#include <QHash>
#include <QJsonObject>

class CompletenessPanel;
class InvoiceStatusPanel;
class QGridLayout;
class QLabel;
class QProgressBar;
class RecordListView;
class RevenueTrendPanel;
class StatCard;
class StateView;
class StatusBanners;
class QBoxLayout;

// "/" and "/dashboard", the start screen: a greeting, the prompt to complete
// the portfolio's profile, six headline figures, the revenue trend, the
// invoices' health, recent activity and the business status. Every figure is
// the service's summary of the whole portfolio, loaded with the portfolio's
// record whenever the current portfolio changes. With `welcome` in the
// address, the first-run tour opens.
class DashboardScreen : public Screen {
    Q_OBJECT
public:
    explicit DashboardScreen(const ScreenArgs& args);

    StatCard* card(const QString& title) const { return cards_.value(title); }
    QString badge(const QString& card) const;
    RevenueTrendPanel* revenue() const { return revenue_; }
    InvoiceStatusPanel* invoices() const { return invoices_; }
    CompletenessPanel* completeness() const { return completeness_; }
    RecordListView* activity() const { return activity_; }
    StatusBanners* banners() const { return banners_; }
    StateView* failure() const { return failure_; }
    QStringList statusBadges() const;
    QString greeting() const;
    class WelcomeTour* tour() const {
        return tour_;
    }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void load();
    void showGreeting();
    void showSummary(const QJsonObject& summary);
    void showFailure(const QString& error);
    void showCompleteness();
    void openTour();
    void finishedPart();
    QString currency() const;

    AppContext& app_;
    Location location_;
    StatusBanners* banners_;
    QLabel *greeting_, *greetingLine_;
    CompletenessPanel* completeness_;
    QHash<QString, StatCard*> cards_;
    QHash<QString, QLabel*> badges_;
    QList<StatCard*> cardOrder_;
    QProgressBar* paidBar_;
    QGridLayout* cardGrid_;
    RevenueTrendPanel* revenue_;
    InvoiceStatusPanel* invoices_;
    QBoxLayout *panels_, *lower_;
    RecordListView* activity_;
    QWidget *statusBox_, *panelBox_, *lowerBox_;
    StateView* failure_;
    QList<QLabel*> statusBadges_;
    QJsonObject portfolioRecord_;
    class WelcomeTour* tour_ = nullptr;
    int pending_ = 0;
    int across_ = 0;
};
