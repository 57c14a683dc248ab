#pragma once
#include <QFrame>
#include <QHash>
#include <QJsonObject>

class Appearance;
class ChartView;
class QLabel;

// "Revenue Trend": money received today, this month, this year and in all,
// and a bar per month (with a narrow target bar where the rows carry one).
class RevenueTrendPanel : public QFrame {
    Q_OBJECT
public:
    explicit RevenueTrendPanel(Appearance& appearance, QWidget* parent = nullptr);
    void setLoading();
    void setUnavailable();
    void show(const QJsonObject& summary, const QString& currency);

    QString tile(const QString& name) const;
    QString description() const;

private:
    Appearance& appearance_;
    QLabel* description_;
    QHash<QString, QLabel*> tiles_;
    ChartView* chart_;
};
