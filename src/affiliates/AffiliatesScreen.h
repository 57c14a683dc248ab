#pragma once
#include "nav/AppContext.h"
#include "service/Reply.h"
#include "ui/Screen.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QGridLayout;
class QStackedWidget;
class QTabBar;
class RecordListView;
class StatCard;
class StatusBanners;
class MarketingTab;

// "/affiliates" ("Refer and Earn"): the signed-in user's referral figures, links, earnings and
// payout requests, and the pictures and tagged addresses to share. Every figure is read again
// after each action; a failed read keeps the figures of the last good one.
class AffiliatesScreen : public Screen {
    Q_OBJECT
public:
    explicit AffiliatesScreen(const ScreenArgs& args);

    void reload();
    void generateLink();
    void requestPayout();
    void copyLink(const QJsonObject& link);
    // The earnings pager: a page size of 25, 50, 100 or 200 (back to the first page) and Prev/Next.
    void setPageSize(int size);
    void nextPage();
    void previousPage();
    int offset() const { return offset_; }
    int pageSize() const { return pageSize_; }

    QString figure(const QString& card) const;
    StatusBanners* banners() const { return banners_; }
    RecordListView* links() const { return links_; }
    RecordListView* earnings() const { return earnings_; }
    RecordListView* payouts() const { return payouts_; }
    MarketingTab* marketing() const { return marketing_; }
    QTabBar* tabs() const { return tabs_; }
    QLineEdit* amountField() const { return amount_; }
    QLineEdit* destinationField() const { return destination_; }
    QComboBox* methodField() const { return method_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Load;
    void showLoading();
    void take(const QList<Reply>& replies);
    QString currency() const;
    QString money(qint64 cents) const;
    void placeCards(int perRow);

    AppContext& app_;
    QJsonObject stats_, balance_, earningsPage_;
    int pageSize_ = 50, offset_ = 0, generation_ = 0;
    bool loading_ = false;
    QPushButton *refresh_, *generate_, *request_, *prev_, *next_;
    QHash<QString, StatCard*> cards_;
    StatusBanners* banners_;
    QTabBar* tabs_;
    QStackedWidget* pages_;
    QGridLayout* cardGrid_;
    RecordListView *links_, *earnings_, *payouts_;
    QLabel *total_, *available_;
    QComboBox *pageSizes_, *method_;
    QLineEdit *amount_, *destination_;
    MarketingTab* marketing_;
};
