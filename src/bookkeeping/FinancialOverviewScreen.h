#pragma once
#include "FinancialOverviewFigures.h"
#include "nav/AppContext.h"
#include "ui/Screen.h"

#include <QJsonArray>
#include <QJsonObject>

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QVBoxLayout;
class StateView;
class StatusBanners;

// The financial overview of a year: income, expenses and profit of the chosen range month by
// month, the balance sheet, the cash flow and key ratios from the ledger, the portfolio's
// financial cycle with its editor, and a branded PDF of it all.
class FinancialOverviewScreen : public Screen {
    Q_OBJECT
public:
    explicit FinancialOverviewScreen(const ScreenArgs& args);
    int year() const { return year_; }
    financial_overview::Range cycle() const { return cycle_; }
    financial_overview::Range range() const; // the dates when they read as a range, else the cycle
    QString figure(const QString& title) const;
    QString text() const;
    StateView* state() const { return state_; }
    QTabWidget* tabs() const { return tabs_; }
    void setYear(int year);
    void setRange(const QDate& from, const QDate& to);
    QJsonObject documentInput() const;
    QString fileName() const;
    void openCycleSheet();
    void exportPdf();
    void load(bool quietly = false);

private:
    void loadPeriods();
    void adoptPeriods(const QJsonArray& periods);
    void fill();
    void fillHeader();

    AppContext& app_;
    int year_;
    bool adopted_ = false;
    int generation_ = 0;
    QJsonArray periods_;
    QJsonObject period_, overview_;
    financial_overview::Range cycle_;
    QLineEdit* yearField_;
    QDateEdit *from_, *to_;
    QLabel *subtitle_, *chip_;
    QPushButton *resetRange_, *refresh_, *export_;
    StatusBanners* banners_;
    StateView* state_;
    QWidget* content_;
    QTabWidget* tabs_ = nullptr;
};
