#include "WrappedLabel.h"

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
