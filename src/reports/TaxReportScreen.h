#pragma once
#include "nav/AppContext.h"
#include "ui/Screen.h"

#include <QJsonArray>
#include <QJsonObject>

class QComboBox;
class QDateEdit;
class QPushButton;
class QVBoxLayout;
class StateView;
class StatusBanners;

// The tax report: the VAT the portfolio's tax invoices charged over a period (totals, by paid,
// unpaid and overdue, each invoice with how it is declared) and the period's VAT201 return, for
// the tax periods the portfolio's VAT category gives; exported as a PDF.
class TaxReportScreen : public Screen {
    Q_OBJECT
public:
    explicit TaxReportScreen(const ScreenArgs& args);
    const QJsonObject& report() const { return report_; }
    StateView* state() const { return state_; }
    QString fileName() const; // "tax-report_{portfolioId}_{start}_{end}.pdf"
    QJsonObject pdfData() const;
    QString text() const;
    void setDates(const QDate& start, const QDate& end);
    void choosePeriod(int index); // one of the VAT category's periods
    void load();
    void exportPdf();

private:
    void loadSettings();
    void fill();
    void setTreatment(qint64 invoiceId, const QString& treatment);
    QString currency() const;

    AppContext& app_;
    QJsonObject report_;
    QJsonArray periods_;
    int generation_ = 0;
    QDateEdit *start_, *end_;
    QComboBox *category_, *period_;
    QPushButton *refresh_, *export_;
    StatusBanners* banners_;
    StateView* state_;
    QWidget* content_;
    QVBoxLayout* contentLayout_;
};
