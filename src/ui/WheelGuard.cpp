#include "WheelGuard.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QEvent>
#include <QWidget>

namespace {
// Hands a wheel turn over an unfocused editor to the page behind it.
class Guard : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Wheel) return false;
        auto* w = qobject_cast<QWidget*>(watched);
        if (!w || w->hasFocus()) return false;
        event->ignore();
        return true;
    }
};

Guard& guard() {
    static Guard g;
    return g;
}

void guardOne(QWidget* w) {
    w->setFocusPolicy(Qt::StrongFocus); // a wheel turn no longer gives them the focus
    w->removeEventFilter(&guard());
    w->installEventFilter(&guard());
}
} // namespace

namespace wheel_guard {
void install(QWidget* root) {
    if (!root) return;
    if (qobject_cast<QComboBox*>(root) || qobject_cast<QAbstractSpinBox*>(root)) guardOne(root);
    for (auto* c : root->findChildren<QComboBox*>())
        guardOne(c);
    for (auto* s : root->findChildren<QAbstractSpinBox*>())
        guardOne(s);
}
} // namespace wheel_guard
