#pragma once
#include <QFrame>

class QLabel;

// A figure on a card: its name and value. Until the figure has loaded it
// shows "…"; when it could not be loaded, "—" (never a made-up zero).
class StatCard : public QFrame {
    Q_OBJECT
public:
    explicit StatCard(const QString& title, QWidget* parent = nullptr);
    void setValue(const QString& value, const QString& note = {});
    void setLoading();
    void setUnavailable();
    QString value() const;
    QString title() const;

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QLabel *title_, *value_, *note_;
};
