#include "WheelGuard.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace {
bool guarded(QObject* o) {
    return qobject_cast<QComboBox*>(o) || qobject_cast<QAbstractSpinBox*>(o);
}

// A wheel turn no longer gives them the focus; a policy a screen chose otherwise stays.
void keepFocusFromWheel(QWidget* w) {
    if (w->focusPolicy() == Qt::WheelFocus) w->setFocusPolicy(Qt::StrongFocus);
}

// Hands a wheel turn over an unfocused editor to the page behind it.
class Guard : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if ((type != QEvent::Wheel && type != QEvent::Polish) || !guarded(watched)) return false;
        auto* w = static_cast<QWidget*>(watched);
        if (type == QEvent::Polish) keepFocusFromWheel(w);
        if (type != QEvent::Wheel || w->hasFocus()) return false;
        event->ignore();
        return true;
    }
};

Guard& guard() {
    static Guard g;
    return g;
}

void guardOne(QWidget* w) {
    keepFocusFromWheel(w);
    w->removeEventFilter(&guard());
    w->installEventFilter(&guard());
}
} // namespace

namespace wheel_guard {
void installEverywhere() {
    static bool installed = false;
    if (installed || !QCoreApplication::instance()) return;
    installed = true;
    QCoreApplication::instance()->installEventFilter(&guard());
}

void install(QWidget* root) {
    if (!root) return;
    if (guarded(root)) guardOne(root);
    for (auto* c : root->findChildren<QComboBox*>())
        guardOne(c);
    for (auto* s : root->findChildren<QAbstractSpinBox*>())
        guardOne(s);
}
} // namespace wheel_guard
