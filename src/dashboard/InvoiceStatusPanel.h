#pragma once
#include <QFrame>
#include <QHash>
#include <QJsonObject>

class Appearance;
class ChartView;
class QLabel;

// "Invoices": billed, paid and outstanding; the paid, pending and overdue
// counts as chips and bars; their amounts as a ring with the paid share in its
// centre, and as badges.
class InvoiceStatusPanel : public QFrame {
    Q_OBJECT
public:
    explicit InvoiceStatusPanel(Appearance& appearance, QWidget* parent = nullptr);
    void setLoading();
    void setUnavailable();
    void show(const QJsonObject& summary, const QString& currency);

    // The text of a tile, chip or badge by its name ("Billed", "chipPaid", "badgeOverdue"…).
    QString text(const QString& name) const;
    // The two charts one above the other instead of side by side.
    void setNarrow(bool narrow);

private:
    QLabel* label(const QString& name, const QString& objectName, const QString& tone = {});
    void clearCharts();

    Appearance& appearance_;
    QHash<QString, QLabel*> labels_;
    ChartView *counts_, *ring_;
    QLabel* centre_;
    class QBoxLayout* charts_;
};
