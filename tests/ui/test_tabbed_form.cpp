// The tabbed form as a user meets it: saving checks every tab and brings the
// first with a problem to the front, the service's field errors land beside
// their fields and mark their tabs, and a drop-down ignores the wheel of a
// user scrolling past it.
#include "Money.h"
#include "ui/TabbedForm.h"

#include <QComboBox>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QtTest>

namespace {
QList<FormTab> employeeTabs() {
    using F = FieldSpec;
    return {
        {"Personal", {F::of("first_name", "First name", F::Text, true), F::of("email", "Email", F::Email)}},
        {"Pay",
         {F::of("salary", "Monthly salary", F::Money, true),
          F::of("frequency", "Pay frequency", F::Choice)
              .options({{"monthly", "Monthly"}, {"weekly", "Weekly"}})}}};
}
} // namespace

class TabbedFormTest : public QObject {
    Q_OBJECT
private slots:
    void savingChecksEveryTab() {
        TabbedForm form(employeeTabs());
        QSignalSpy saved(&form, &TabbedForm::saved);
        form.setField("first_name", "Thandi");
        form.setField("salary", "R 18 500,5O"); // a letter O: unreadable, never 0
        form.save();
        QCOMPARE(saved.size(), 0);
        QCOMPARE(form.currentTab(), 1);
        QCOMPARE(form.fieldError("salary"), QString("Enter an amount such as 1 234,50"));
        QCOMPARE(form.tabTitle(1), QString("Pay •"));
        QCOMPARE(form.tabTitle(0), QString("Personal"));

        form.setField("salary", "R 18 500,50");
        QCOMPARE(form.tabTitle(1), QString("Pay")); // the edit cleared the mark
        form.save();
        QCOMPARE(saved.size(), 1);
        const QJsonObject values = saved.first().first().toJsonObject();
        QCOMPARE(values.value("salary"), Money::parse(u"18 500,50")->toJson());
        QCOMPARE(values.value("frequency").toString(), QString("monthly"));
        form.setSaved();
        QVERIFY(form.isSaved());
        form.setField("first_name", "Thandeka"); // an edit after the save: no longer "Saved"
        QVERIFY(!form.isSaved());
    }

    void theServicesFieldErrorsShowBesideTheirFields() {
        TabbedForm form(employeeTabs());
        form.setCurrentTab(1);
        Reply refusal;
        refusal.status = 422;
        refusal.error = "Please correct the highlighted fields.";
        refusal.fieldErrors = {{"email", QJsonArray{"This e-mail is already used by another employee"}}};
        form.showRefusal(refusal, "Failed to save employee");
        QCOMPARE(form.error(), QString("Please correct the highlighted fields."));
        QCOMPARE(form.currentTab(), 0);
        QCOMPARE(form.fieldError("email"), QString("This e-mail is already used by another employee"));
        QCOMPARE(form.tabTitle(0), QString("Personal •"));
    }

    void aDropDownIgnoresTheWheelUnlessFocused() {
        TabbedForm form(employeeTabs());
        form.show();
        form.setCurrentTab(1);
        auto* frequency = qobject_cast<QComboBox*>(form.editor("frequency"));
        QVERIFY(frequency);
        auto turn = [frequency] {
            QWheelEvent wheel(QPointF(5, 5), frequency->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(frequency, &wheel);
        };
        turn();
        QCOMPARE(frequency->currentData().toString(), QString("monthly"));
        frequency->setFocus();
        if (frequency->hasFocus()) { // offscreen windows may not take the focus
            turn();
            QCOMPARE(frequency->currentData().toString(), QString("weekly"));
        }
    }
};

QTEST_MAIN(TabbedFormTest)
#include "test_tabbed_form.moc"
