// The application's wheel guard: a drop-down or spin box that a screen made itself (the batch
// grid's type choice, a table's cell editor) ignores the wheel until it has the focus, and a
// wheel turn does not give it the focus.
#include "ui/WheelGuard.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QWheelEvent>
#include <QtTest>

namespace {
void turn(QWidget* w) {
    QWheelEvent wheel(QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w, &wheel);
}
} // namespace

class WheelGuardTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { wheel_guard::installEverywhere(); }

    void aPlainDropDownAndSpinBoxIgnoreTheWheelUnlessFocused() {
        QWidget page;
        new QLineEdit(&page); // the form's first field, which takes the focus
        auto* type = new QComboBox(&page);
        type->move(0, 80);
        type->addItems({"Expense", "Income", "Transfer"});
        auto* count = new QSpinBox(&page);
        count->move(0, 40);
        count->setValue(3);
        auto* chosen = new QComboBox(&page);
        chosen->setFocusPolicy(Qt::NoFocus); // a policy the screen chose stays
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        QCOMPARE(type->focusPolicy(), Qt::StrongFocus);
        QCOMPARE(chosen->focusPolicy(), Qt::NoFocus);
        turn(type);
        turn(count);
        QCOMPARE(type->currentText(), QString("Expense"));
        QCOMPARE(count->value(), 3);
        QVERIFY(!type->hasFocus());
        type->setFocus();
        if (type->hasFocus()) { // offscreen windows may not take the focus
            turn(type);
            QCOMPARE(type->currentText(), QString("Income"));
        }
    }
};

QTEST_MAIN(WheelGuardTest)
#include "test_wheel_guard.moc"
