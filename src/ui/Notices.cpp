#include "Notices.h"
#include "TimeScale.h"
#include "WrappedLabel.h"

#include <QEvent>
#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr int kMargin = 20;
constexpr int kWidth = 360;
constexpr int kMaxStatuses = 3;

QFrame* card(const QString& objectName, const QString& variant) {
    auto* frame = new QFrame;
    frame->setObjectName(objectName);
    frame->setProperty("variant", variant);
    frame->setFixedWidth(kWidth);
    auto* shadow = new QGraphicsDropShadowEffect(frame);
    shadow->setBlurRadius(24);
    shadow->setOffset(0, 6);
    shadow->setColor(QColor(15, 23, 42, 60));
    frame->setGraphicsEffect(shadow);
    return frame;
}
} // namespace

Notices::Notices(QWidget* window) : QWidget(window) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    window->installEventFilter(this);
    setGeometry(window->rect());
}

bool Notices::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        place();
    }
    return false;
}

void Notices::notify(const QString& title, const QString& description, Variant variant, int durationMs,
                     const Action& action) {
    if (titled_) titled_->deleteLater();
    const char* name = variant == Variant::Success       ? "success"
                       : variant == Variant::Destructive ? "destructive"
                                                         : "default";
    QFrame* frame = card("titledNotice", name);
    frame->setParent(parentWidget());
    auto* layout = new QHBoxLayout(frame);
    layout->setContentsMargins(16, 14, 10, 14);
    auto* texts = new QVBoxLayout;
    auto* heading = new WrappedLabel(title);
    heading->setObjectName("noticeTitle");
    heading->setWordWrap(true);
    texts->addWidget(heading);
    if (!description.isEmpty()) {
        auto* body = new WrappedLabel(description);
        body->setObjectName("noticeBody");
        body->setWordWrap(true);
        texts->addWidget(body);
    }
    if (action.run) {
        auto* button = new QPushButton(action.label);
        button->setObjectName("noticeAction");
        connect(button, &QPushButton::clicked, frame, [run = action.run, frame] {
            run();
            frame->deleteLater();
        });
        texts->addWidget(button, 0, Qt::AlignLeft);
    }
    layout->addLayout(texts, 1);
    auto* close = new QPushButton("✕");
    close->setObjectName("noticeClose");
    close->setAccessibleName("Close");
    close->setFlat(true);
    close->setCursor(Qt::PointingHandCursor);
    connect(close, &QPushButton::clicked, frame, &QObject::deleteLater);
    layout->addWidget(close, 0, Qt::AlignTop);
    titled_ = frame;
    if (durationMs > 0) QTimer::singleShot(timing::scaled(durationMs), frame, &QObject::deleteLater);
    connect(frame, &QObject::destroyed, this, [this] { QTimer::singleShot(0, this, &Notices::place); });
    frame->show();
    frame->raise();
    place();
}

void Notices::status(const QString& text, Kind kind) {
    const char* name = kind == Kind::Success ? "success" : kind == Kind::Error ? "error" : "info";
    QFrame* frame = card("statusNotice", name);
    frame->setParent(parentWidget());
    auto* layout = new QHBoxLayout(frame);
    layout->setContentsMargins(14, 10, 14, 10);
    auto* label = new WrappedLabel(text);
    label->setWordWrap(true);
    layout->addWidget(label);
    statuses_.append(frame);
    while (statuses_.size() > kMaxStatuses) {
        if (statuses_.first()) statuses_.first()->deleteLater();
        statuses_.removeFirst();
    }
    QTimer::singleShot(timing::scaled(4000), frame, &QObject::deleteLater);
    connect(frame, &QObject::destroyed, this, [this] { QTimer::singleShot(0, this, &Notices::place); });
    frame->show();
    frame->raise();
    place();
}

// Its preferred width (the style caps it), and the height its wrapped lines take at that width:
// adjustSize alone gives a child the height of its text's own preferred width and cuts the rest.
void Notices::fit(QFrame* notice) {
    notice->adjustSize();
    if (notice->hasHeightForWidth())
        notice->resize(notice->width(), std::max(notice->height(), notice->heightForWidth(notice->width())));
}

void Notices::place() {
    statuses_.removeAll(nullptr);
    const QRect area = parentWidget()->rect();
    const bool narrow = area.width() < 768;
    int bottom = area.bottom() - kMargin;
    for (auto it = statuses_.rbegin(); it != statuses_.rend(); ++it) {
        QFrame* f = *it;
        fit(f);
        f->move(area.right() - kMargin - f->width(), bottom - f->height());
        f->raise();
        bottom -= f->height() + 10;
    }
    if (titled_) {
        fit(titled_);
        if (narrow)
            titled_->move((area.width() - titled_->width()) / 2, kMargin);
        else
            titled_->move(area.right() - kMargin - titled_->width(), bottom - titled_->height());
        titled_->raise();
    }
}

QString Notices::titledText() const {
    if (!titled_) return {};
    QStringList parts;
    for (QLabel* l : titled_->findChildren<QLabel*>())
        parts << l->text();
    return parts.join('\n');
}

QStringList Notices::statusTexts() const {
    QStringList out;
    for (const auto& f : statuses_)
        if (f)
            for (QLabel* l : f->findChildren<QLabel*>())
                out << l->text();
    return out;
}
