#pragma once
#include "FinancialYear.h"
#include "nav/AppContext.h"
#include "ui/Screen.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QTableWidget;
class StateView;
class StatusBanners;

// A financial statement read from the service: the balance sheet or trial
// balance as of a date, or the profit and loss over a period month by month,
// with its figures, its rows and whether it balances. The dates come from the
// portfolio's financial-year cycle: a year selector, quick dates, and for the
// profit and loss a period menu. After a failed load it shows the error and
// "Retry", never figures; an answer for dates no longer asked for is dropped.
class StatementScreen : public Screen {
    Q_OBJECT
public:
    enum Kind { BalanceSheet, ProfitLoss, TrialBalance };
    StatementScreen(const ScreenArgs& args, Kind kind);
    const QJsonObject& statement() const { return statement_; }
    QString figure(const QString& name) const; // empty for a figure this statement has not
    // The check under the balance sheet and the trial balance's totals line, with the time read.
    QString summaryText() const;
    // The comparative statement (a year earlier) whose figures stand in the table's last column.
    const QJsonObject& prior() const { return prior_; }
    QTableWidget* table() const { return table_; }
    // The chips beside the title (the dates, "Balanced") and the equation's status; styled as badges.
    QLabel* dateChip() const { return dateChip_; }
    QLabel* balanceChip() const { return status_; }
    QLabel* equationStatus() const { return equationStatus_; }
    QString monthsShown() const; // "12 months shown"
    StateView* state() const { return state_; }
    StatusBanners* banners() const { return banners_; }
    // A custom range for the profit and loss; the reporting date otherwise (from is ignored).
    void setDates(const QDate& from, const QDate& to);
    // The selected financial year and its range.
    int year() const { return year_; }
    financial_year::Range range() const;
    void choosePeriod(const QString& choice); // the profit and loss period menu's value
    void setHideZero(bool hide);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildAsOfControls(class QLayout* row);
    void buildPeriodControls(class QLayout* row);
    void addYearChoosers(class QLayout* row, const QString& placeholder);
    void fillYears();
    void setYear(int year); // moves the reporting date to its cycle's end
    void applyDates();      // shows the chosen dates and loads
    void load();
    void failed(const QString& error);
    void makePdf(bool print);
    void emailPdf();
    void show();
    void showProfitLoss();
    void addRow(const QStringList& cells, bool emphasised = false, qint64 accountId = 0);
    void setColumns(const QStringList& titles);
    QString periodText() const;
    QJsonObject business() const;

    AppContext& app_;
    Kind kind_;
    void showSummary(bool balanced);
    void showBusiness();
    // "Prior year" cells: by account id, else by name for computed lines.
    QString priorAmount(const QString& section, const QJsonObject& row) const;

    QJsonObject statement_, prior_, period_;
    QDateTime refreshed_;
    int year_ = 0;
    int request_ = 0; // the load whose answer is awaited; older answers are dropped
    bool monthlyShown_ = false;
    StatusBanners* banners_;
    QComboBox *years_ = nullptr, *periodMenu_ = nullptr;
    QLineEdit* yearField_ = nullptr;
    QDateEdit *from_ = nullptr, *to_ = nullptr;
    QCheckBox* hideZero_ = nullptr;
    QLabel *zeroChip_ = nullptr, *dateChip_, *details_, *notice_, *monthsShown_;
    QLabel *businessName_, *businessRole_, *businessFacts_, *summary_;
    class RemoteImage* logo_;
    QWidget* equation_;
    class QGridLayout* cards_;
    QList<QWidget*> cardWidgets_;
    QLabel *equationAssets_, *equationOther_, *equationOtherLabel_, *equationStatus_;
    QHash<QString, QLabel*> figures_;
    QLabel* status_;
    StateView* state_;
    QTableWidget* table_;
    class QPushButton *print_, *download_, *email_;
};
