#pragma once
#include <QJsonObject>
#include <QWidget>

class Appearance;
class ChartView;
class QLabel;
class QVBoxLayout;

// The invoice list's two charts from the service's figures: paid and unpaid
// totals by month of the current year, and the ring of paid, overdue and
// unpaid amounts with a legend of names and amounts.
class InvoiceCharts : public QWidget {
    Q_OBJECT
public:
    InvoiceCharts(Appearance& appearance, QWidget* parent = nullptr);
    // summary: the reply of getInvoiceSummary; currency for the legend's amounts.
    void show(const QJsonObject& summary, const QString& currency);
    // One chart above the other instead of side by side.
    void setNarrow(bool narrow);

private:
    Appearance& appearance_;
    ChartView *monthly_, *ring_;
    QLabel* year_;
    class QBoxLayout* row_;
    QVBoxLayout* statusCard_;
    QWidget* legend_ = nullptr;
};
