#pragma once
#include "nav/AppContext.h"

#include <QFrame>
#include <QJsonArray>
#include <QJsonObject>
#include <functional>

class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTimer;

// The floating time tracker of the task screen: a task, a stopwatch or countdown, Start/Pause,
// reset and Save. Its state lives in the local store under the portfolio's key, so a run keeps
// counting across a restart of the program. Saving records the run as a time entry of the task
// (start and end), so two people tracking one task both count; a run above 12 hours asks first.
class TimeTracker : public QFrame {
    Q_OBJECT
public:
    TimeTracker(AppContext& app, QWidget* parent);
    // The tasks offered (subtasks included).
    void setTasks(const QJsonArray& tasks);
    void selectTask(qint64 id);
    qint64 selectedTask() const;
    qint64 elapsedSeconds() const;
    bool running() const;
    void start();
    void pause();
    void reset();
    void save();
    QString display() const; // HH:MM:SS
    QString storeKey() const;
    // Asks before a run over 12 hours is saved; tests answer it.
    std::function<bool(qint64 seconds)> confirmLong;

signals:
    void saved(qint64 taskId);
    void notice(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void restore();
    void store() const;
    void tick();
    void place();
    void setMinimised(bool minimised);

    AppContext& app_;
    qint64 baseElapsed_ = 0, startedAt_ = 0; // seconds; epoch milliseconds of the current run, or 0
    int right_ = 24, bottom_ = 24;
    QString mode_ = "stopwatch";
    int countdownTotal_ = 1500;
    QJsonValue alarm_;
    QString selected_;
    qint64 lastAlert_ = 0;
    bool minimised_ = false;
    QPoint dragFrom_;
    QWidget* body_;
    QPushButton *bubble_, *startPause_, *modeStopwatch_, *modeCountdown_;
    QComboBox* task_;
    QSpinBox *minutes_, *alarmMinutes_;
    QLabel *time_, *title_;
    QTimer* timer_;
};
