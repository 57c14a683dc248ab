/*
 * Answers repeated height questions from a short list that is valid for one shape of the label,
 * and empties it when the shape differs or a change event arrives.
 */
#include "WrappedLabel.h"

namespace {
constexpr int kRemembered = 4;
}

WrappedLabel::WrappedLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setWordWrap(true);
}

WrappedLabel::Shape WrappedLabel::shape() const {
    return {text(), contentsMargins(), margin(), indent(), wordWrap(), alignment()};
}

int WrappedLabel::heightForWidth(int width) const {
    const Shape now = shape();
    if (!(now == known_)) {
        known_ = now;
        heights_.clear();
    }
    for (const auto& [w, h] : heights_)
        if (w == width) return h;
    const int height = QLabel::heightForWidth(width);
    // Oldest out: a fifth width drops the first one stored, even if it was asked for again since.
    if (heights_.size() == kRemembered) heights_.removeFirst();
    heights_.append({width, height});
    return height;
}

void WrappedLabel::changeEvent(QEvent* event) {
    heights_.clear(); // a new font, style or direction lays the text out anew
    QLabel::changeEvent(event);
}
