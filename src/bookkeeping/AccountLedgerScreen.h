#pragma once
#include "nav/AppContext.h"
#include "ui/Screen.h"

#include <QJsonObject>

class DateRangePicker;
class QLabel;
class QPushButton;
class QTableWidget;
class StateView;
class StatusBanners;

// One account's general ledger: the balance brought forward, every posting of the chosen dates
// with the running balance after it, and the balance carried forward; saved as CSV or PDF. A row
// opens its transaction among the account's transactions.
class AccountLedgerScreen : public Screen {
    Q_OBJECT
public:
    explicit AccountLedgerScreen(const ScreenArgs& args);
    const QJsonObject& ledger() const { return ledger_; }
    DateRangePicker* dates() const { return dates_; }
    QTableWidget* table() const { return table_; }
    StateView* state() const { return state_; }
    // The file contents as exported.
    QByteArray csv() const;
    QByteArray pdf() const;

private:
    void load();
    void show();
    QList<QStringList> rows() const; // date, description, reference, debit, credit, balance
    void save(const QString& suffix, const QString& filter, const QByteArray& bytes);

    AppContext& app_;
    qint64 accountId_;
    int request_ = 0;
    QJsonObject ledger_;
    StatusBanners* banners_;
    QLabel* account_;
    DateRangePicker* dates_;
    StateView* state_;
    QTableWidget* table_;
    QPushButton *csv_, *pdf_;
};
