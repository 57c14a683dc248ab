#include "TimeTracker.h"

#include "TaskRules.h"
#include "core/LocalStore.h"
#include "service/TaskOperations.h"
#include "session/AuthSession.h"
#include "ui/ConfirmDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {
qint64 nowMs() {
    return QDateTime::currentMSecsSinceEpoch();
}
} // namespace

TimeTracker::TimeTracker(AppContext& app, QWidget* parent) : QFrame(parent), app_(app) {
    setObjectName("timeTracker");
    setProperty("kind", "card");
    setFrameShape(QFrame::StyledPanel);
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(12, 10, 12, 12);
    auto* top = new QHBoxLayout;
    title_ = new QLabel("Time Tracker");
    title_->setObjectName("cardTitle");
    title_->setCursor(Qt::SizeAllCursor);
    title_->installEventFilter(this);
    top->addWidget(title_, 1);
    auto* minimise = new QPushButton("–");
    minimise->setToolTip("Minimize");
    minimise->setProperty("kind", "ghost");
    connect(minimise, &QPushButton::clicked, this, [this] { setMinimised(true); });
    top->addWidget(minimise);
    v->addLayout(top);
    bubble_ = new QPushButton;
    bubble_->setObjectName("trackerBubble");
    bubble_->setToolTip("Expand Time Tracker");
    connect(bubble_, &QPushButton::clicked, this, [this] { setMinimised(false); });
    v->addWidget(bubble_);
    body_ = new QWidget;
    auto* b = new QVBoxLayout(body_);
    b->setContentsMargins(0, 0, 0, 0);
    task_ = new QComboBox;
    task_->setObjectName("trackerTask");
    task_->setPlaceholderText("Select task");
    b->addWidget(task_);
    auto* modes = new QHBoxLayout;
    modeStopwatch_ = new QPushButton("Stopwatch");
    modeCountdown_ = new QPushButton("Countdown");
    for (QPushButton* m : {modeStopwatch_, modeCountdown_}) {
        m->setCheckable(true);
        modes->addWidget(m);
    }
    b->addLayout(modes);
    minutes_ = new QSpinBox;
    minutes_->setRange(1, 1440);
    minutes_->setSuffix(" min");
    alarmMinutes_ = new QSpinBox;
    alarmMinutes_->setRange(0, 1440);
    alarmMinutes_->setSpecialValueText("Alarm min");
    // Typed minutes (arrow keys step them): the panel is too narrow for the arrows to be drawn whole.
    for (QSpinBox* box : {minutes_, alarmMinutes_})
        box->setButtonSymbols(QAbstractSpinBox::NoButtons);
    auto* settings = new QHBoxLayout;
    settings->addWidget(minutes_);
    settings->addWidget(alarmMinutes_);
    b->addLayout(settings);
    time_ = new QLabel("00:00:00");
    time_->setObjectName("trackerTime");
    time_->setAlignment(Qt::AlignCenter);
    QFont f = time_->font();
    f.setPointSizeF(f.pointSizeF() * 1.8);
    f.setBold(true);
    time_->setFont(f);
    b->addWidget(time_);
    auto* buttons = new QHBoxLayout;
    startPause_ = new QPushButton("Start");
    startPause_->setObjectName("trackerStart");
    startPause_->setProperty("kind", "primary");
    auto* resetButton = new QPushButton("↺");
    resetButton->setToolTip("Reset");
    auto* saveButton = new QPushButton("Save");
    saveButton->setObjectName("trackerSave");
    buttons->addWidget(startPause_, 1);
    buttons->addWidget(resetButton);
    buttons->addWidget(saveButton);
    b->addLayout(buttons);
    v->addWidget(body_);
    connect(startPause_, &QPushButton::clicked, this, [this] { running() ? pause() : start(); });
    connect(resetButton, &QPushButton::clicked, this, &TimeTracker::reset);
    connect(saveButton, &QPushButton::clicked, this, &TimeTracker::save);
    connect(task_, &QComboBox::activated, this, [this] {
        selected_ = task_->currentData().toString();
        store();
    });
    connect(modeStopwatch_, &QPushButton::clicked, this, [this] {
        mode_ = "stopwatch";
        store();
        tick();
    });
    connect(modeCountdown_, &QPushButton::clicked, this, [this] {
        mode_ = "countdown";
        store();
        tick();
    });
    connect(minutes_, &QSpinBox::valueChanged, this, [this](int m) {
        countdownTotal_ = m * 60;
        store();
    });
    connect(alarmMinutes_, &QSpinBox::valueChanged, this, [this](int m) {
        alarm_ = m > 0 ? QJsonValue(m * 60) : QJsonValue();
        store();
    });
    timer_ = new QTimer(this);
    timer_->setInterval(1000);
    connect(timer_, &QTimer::timeout, this, &TimeTracker::tick);
    confirmLong = [this](qint64 seconds) {
        return QMessageBox::question(this, "Time Tracker",
                                     QStringLiteral("This run lasted %1 hours. Add all of it to the task?")
                                         .arg(QString::number(seconds / 3600.0, 'f', 1))) == QMessageBox::Yes;
    };
    if (parent) parent->installEventFilter(this);
    restore();
    setMinimised(false);
}

QString TimeTracker::storeKey() const {
    const qint64 pid = app_.session->portfolioId();
    return QStringLiteral("plimor.tasks.timer.%1")
        .arg(pid > 0 ? QString::number(pid) : QStringLiteral("global"));
}

void TimeTracker::restore() {
    const QJsonObject s = app_.store->json(storeKey()).toObject();
    selected_ = s.value("selectedTaskId").toString();
    baseElapsed_ = s.value("baseElapsed").toInteger();
    startedAt_ = s.value("startedAt").toInteger();
    right_ = s.value("pos").toObject().value("right").toInt(24);
    bottom_ = s.value("pos").toObject().value("bottom").toInt(24);
    mode_ = s.value("mode").toString("stopwatch");
    countdownTotal_ = s.value("countdownTotal").toInt(1500);
    alarm_ = s.value("alarmAtSeconds");
    minutes_->setValue(std::max(1, countdownTotal_ / 60));
    alarmMinutes_->setValue(alarm_.isDouble() ? alarm_.toInt() / 60 : 0);
    if (startedAt_ > 0) timer_->start(); // it was running when the program closed, and still is
    tick();
}

void TimeTracker::store() const {
    app_.store->setJson(storeKey(),
                        QJsonObject{{"selectedTaskId", selected_},
                                    {"baseElapsed", baseElapsed_},
                                    {"startedAt", startedAt_ > 0 ? QJsonValue(startedAt_) : QJsonValue()},
                                    {"pos", QJsonObject{{"right", right_}, {"bottom", bottom_}}},
                                    {"mode", mode_},
                                    {"countdownTotal", countdownTotal_},
                                    {"alarmAtSeconds", alarm_.isDouble() ? alarm_ : QJsonValue()}});
}

void TimeTracker::setTasks(const QJsonArray& tasks) {
    task_->clear();
    for (const QJsonValue& v : tasks) {
        const QJsonObject t = v.toObject();
        task_->addItem((t.value("is_subtask").toBool() ? "   " : "") + t.value("title").toString(),
                       QString::number(t.value("id").toInteger()));
    }
    task_->setPlaceholderText(tasks.isEmpty() ? "No tasks" : "Select task");
    task_->setCurrentIndex(task_->findData(selected_));
}

void TimeTracker::selectTask(qint64 id) {
    selected_ = QString::number(id);
    task_->setCurrentIndex(task_->findData(selected_));
    store();
}

qint64 TimeTracker::selectedTask() const {
    return selected_.toLongLong();
}
qint64 TimeTracker::elapsedSeconds() const {
    return task_rules::elapsed(baseElapsed_, startedAt_, nowMs());
}
bool TimeTracker::running() const {
    return startedAt_ > 0;
}

void TimeTracker::start() {
    if (selected_.isEmpty()) return emit notice("Select a task to start tracking");
    startedAt_ = nowMs();
    timer_->start();
    store();
    tick();
}

void TimeTracker::pause() {
    baseElapsed_ = elapsedSeconds();
    startedAt_ = 0;
    timer_->stop();
    store();
    tick();
}

void TimeTracker::reset() {
    baseElapsed_ = 0;
    startedAt_ = 0;
    timer_->stop();
    store();
    tick();
}

QString TimeTracker::display() const {
    qint64 s = elapsedSeconds();
    if (mode_ == "countdown") s = std::max<qint64>(0, countdownTotal_ - s);
    return QStringLiteral("%1:%2:%3")
        .arg(s / 3600, 2, 10, QChar('0'))
        .arg(s / 60 % 60, 2, 10, QChar('0'))
        .arg(s % 60, 2, 10, QChar('0'));
}

void TimeTracker::tick() {
    modeStopwatch_->setChecked(mode_ == "stopwatch");
    modeCountdown_->setChecked(mode_ == "countdown");
    minutes_->setVisible(mode_ == "countdown");
    alarmMinutes_->setVisible(mode_ == "stopwatch");
    startPause_->setText(running() ? "Pause" : "Start");
    time_->setText(display());
    bubble_->setText(display());
    if (!running()) return;
    const qint64 e = elapsedSeconds();
    const bool due =
        mode_ == "countdown" ? countdownTotal_ - e <= 0 : alarm_.isDouble() && e >= alarm_.toInteger();
    // While its condition holds the alert comes again each time its highlight of 4 seconds is over.
    if (due && nowMs() - lastAlert_ >= 4000) {
        lastAlert_ = nowMs();
        const QString text = mode_ == "countdown" ? "Countdown finished" : "Timer reached";
        QApplication::beep();
        setProperty("tone", "warn");
        style()->polish(this);
        QTimer::singleShot(4000, this, [this] {
            setProperty("tone", QVariant());
            style()->polish(this);
        });
        emit notice(text);
    }
}

void TimeTracker::save() {
    if (selected_.isEmpty()) return emit notice("Select a task to save time against");
    if (running()) pause();
    const qint64 seconds = elapsedSeconds();
    if (seconds <= 0) return emit notice("Nothing to save yet");
    const bool longRun = seconds > 12 * 3600;
    if (longRun && !confirmLong(seconds)) return;
    const QDateTime end = QDateTime::currentDateTimeUtc();
    const qint64 task = selectedTask();
    emit notice("Saving time...");
    task_ops::addTimeEntry(*app_.service, app_.session->portfolioId(), task,
                           end.addSecs(-seconds).toString(Qt::ISODateWithMs), end.toString(Qt::ISODateWithMs),
                           longRun, this, [this, task](const Reply& r) {
                               if (!r) return emit notice("Failed to save time");
                               reset();
                               emit notice("Time saved to task");
                               emit saved(task);
                           });
}

void TimeTracker::setMinimised(bool minimised) {
    minimised_ = minimised;
    body_->setVisible(!minimised);
    title_->setVisible(!minimised);
    bubble_->setVisible(minimised);
    for (QPushButton* b : findChildren<QPushButton*>())
        if (b->toolTip() == "Minimize") b->setVisible(!minimised);
    adjustSize();
    place();
}

void TimeTracker::place() {
    if (!parentWidget()) return;
    const QSize area = parentWidget()->size();
    const int x = std::clamp(area.width() - width() - right_, 8, std::max(8, area.width() - width() - 8));
    const int y =
        std::clamp(area.height() - height() - bottom_, 8, std::max(8, area.height() - height() - 8));
    move(x, y);
    raise();
}

void TimeTracker::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    place();
}

bool TimeTracker::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) place();
    if (watched == title_ && event->type() == QEvent::MouseButtonPress) {
        dragFrom_ = static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - pos();
        return true;
    }
    if (watched == title_ && event->type() == QEvent::MouseMove) {
        const QPoint to = static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - dragFrom_;
        const QSize area = parentWidget()->size();
        right_ = std::max(8, area.width() - to.x() - width());
        bottom_ = std::max(8, area.height() - to.y() - height());
        place();
        store();
        return true;
    }
    return QFrame::eventFilter(watched, event);
}
