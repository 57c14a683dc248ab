#pragma once
#include <QFrame>
#include <QString>

class QDateEdit;
class QLabel;

// The performance reports' "Date Range Filter": optional "From Date" and "To Date", "Apply Filter"
// and "Clear", and the line saying which span is shown.
class PerformanceFilter : public QFrame {
    Q_OBJECT
public:
    explicit PerformanceFilter(QWidget* parent = nullptr);
    QString from() const; // YYYY-MM-DD, or "" when not set
    QString to() const;
    void setRange(const QString& from, const QString& to);
    QString shownText() const;

signals:
    void applied();

private:
    void describe();
    QDateEdit *from_, *to_;
    QLabel* shown_;
};
