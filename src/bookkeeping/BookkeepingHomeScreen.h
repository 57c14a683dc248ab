#pragma once
#include "nav/AppContext.h"
#include "ui/Screen.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

class QComboBox;
class QDialog;
class QLabel;
class QPushButton;
class QVBoxLayout;
class StateView;
class StatusBanners;

// The bookkeeping start screen: the financial-year panel that checks whether the chosen year is
// set up and creates or updates it, four headline figures from the ledger (beside what the
// invoices billed, which the ledger does not hold), the latest journal entries and the accounts.
class BookkeepingHomeScreen : public Screen {
    Q_OBJECT
public:
    explicit BookkeepingHomeScreen(const ScreenArgs& args);
    QString figure(const QString& title) const; // a card's value, "—" when it could not be read
    QString text() const;                       // everything the screen shows, for tests
    StateView* state() const { return state_; }
    QDialog* setupDialog() const { return setup_; }
    void setYear(int year, int startMonth);
    void saveYear(bool update);
    void load();

private:
    void checkAvailability();
    void showAvailability(const QJsonObject& answer);
    void loaded();
    void fillEntries();
    void fillAccounts();
    int year() const;
    int startMonth() const;
    void openSetup();

    AppContext& app_;
    QJsonArray accounts_, entries_;
    QJsonObject overview_, availability_;
    int pending_ = 0, generation_ = 0;
    QStringList failures_;
    QSet<QString> read_; // the parts of the last load that came
    QComboBox *year_, *month_;
    QLabel *badge_, *selected_, *requested_, *conflict_, *sources_;
    QPushButton *setUp_, *update_;
    QDialog* setup_ = nullptr;
    QHash<QString, QLabel*> cards_;
    StatusBanners* banners_;
    StateView* state_;
    QVBoxLayout *entriesBox_, *accountsBox_;
    QWidget* accountsCard_;
};
