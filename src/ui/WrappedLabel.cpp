#include "WrappedLabel.h"

#include <QResizeEvent>
#include <QTimer>

namespace {
constexpr int kRemembered = 8;
}

WrappedLabel::WrappedLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setWordWrap(true);
}

WrappedLabel::Shape WrappedLabel::shape() const {
    return {text(),   textFormat(),   font(),     contentsMargins(), frameWidth(), margin(),
            indent(), maximumWidth(), wordWrap(), alignment(),       sizePolicy()};
}

void WrappedLabel::check() const {
    const Shape now = shape();
    if (now == known_) return;
    known_ = now;
    hint_ = minimum_ = QSize();
    heights_.clear();
    // A new text may need more lines or fewer at the same width: fit once the change is done.
    if (minimumHeight() > 0)
        QTimer::singleShot(0, const_cast<WrappedLabel*>(this),
                           [self = const_cast<WrappedLabel*>(this)] { self->fitHeight(self->width()); });
}

void WrappedLabel::measureHints() const {
    ensurePolished(); // the style decides the font and margins measured with
    check();
    if (hint_.isValid() && minimum_.isValid()) return;
    hint_ = QLabel::sizeHint(); // QLabel measures both hints together
    minimum_ = QLabel::minimumSizeHint();
}

QSize WrappedLabel::sizeHint() const {
    measureHints();
    return hint_;
}

QSize WrappedLabel::minimumSizeHint() const {
    measureHints();
    return minimum_;
}

int WrappedLabel::heightForWidth(int width) const {
    check();
    for (const auto& [w, h] : heights_)
        if (w == width) return h;
    const int height = QLabel::heightForWidth(width);
    if (heights_.size() == kRemembered) heights_.removeFirst();
    heights_.append({width, height});
    return height;
}

void WrappedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    fitHeight(event->size().width());
}

void WrappedLabel::fitHeight(int width) {
    // The height its lines take at this width becomes its minimum, so every layout makes room for
    // them; a wider width or a shorter text gives the room back.
    const int needed = wordWrap() && width > 0 ? heightForWidth(width) : 0;
    if (needed >= 0 && minimumHeight() != needed) setMinimumHeight(needed);
}
