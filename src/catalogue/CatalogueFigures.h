#pragma once
#include <QHash>
#include <QJsonArray>
#include <QWidget>

class QGridLayout;
class StatCard;

// The catalogue's four figures over the loaded services: "Groups", "Services",
// "Average" and "Total Value" (a price that is no number makes the two sums "—").
// Four across on a wide window, two by two on a narrow one.
class CatalogueFigures : public QWidget {
    Q_OBJECT
public:
    explicit CatalogueFigures(QWidget* parent = nullptr);
    void setLoading();
    void setUnavailable();
    // Average and Total Value add only the prices in the portfolio's currency.
    void show(const QJsonArray& services, const QJsonArray& groups, qint64 total, const QString& currency);
    QString value(const QString& card) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void arrange(int across);

    QGridLayout* grid_;
    QHash<QString, StatCard*> cards_;
    int across_ = 0;
};
