// The step form as a user meets it: required fields gate "Next", checks show
// beside the field, submitting finds the step with the problem, the service's
// field errors land beside their fields, and values travel as the service reads them.
#include "Money.h"
#include "service/Reply.h"
#include "ui/StepFormDialog.h"

#include <QFormLayout>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

namespace {
QList<FormStep> twoSteps() {
    using F = FieldSpec;
    return {{"Contact",
             {F::of("name", "Name", F::Text, true), F::of("email", "Email", F::Email, true).besidePrevious(),
              F::of("website", "Website", F::Url)}},
            {"Terms",
             {F::of("amount", "Amount", F::Money), F::of("colour", "Colour", F::Colour),
              F::of("terms", "Terms", F::Choice).hint("Select terms").options({{"30", "Net 30 days"}}),
              F::of("agreed", "I agree", F::Check)}}};
}
} // namespace

class StepFormTest : public QObject {
    Q_OBJECT
private slots:
    // A dialog built by hand shows a refusal's field messages under the editors it placed them at.
    void aHandBuiltDialogShowsFieldErrorsBesideItsEditors() {
        DialogFrame d("Edit");
        auto* name = new QLineEdit;
        auto* code = new QLineEdit;
        d.body()->addWidget(name);
        auto* grid = new QFormLayout;
        grid->addRow("Code", code);
        d.body()->addLayout(grid);
        d.placeFieldError("name", name);
        d.placeFieldError("code", code);
        ServiceResult refused{false, 422,
                              QJsonObject{{"success", false},
                                          {"message", "Validation failed"},
                                          {"errors", QJsonObject{{"code", QJsonArray{"Code taken"}}}}}};
        refused.error = "Validation failed";
        d.showRefusal(Reply::read(refused), "Failed to save");
        QCOMPARE(d.error(), QString("Validation failed"));
        QCOMPARE(d.fieldError("code"), QString("Code taken"));
        QCOMPARE(d.fieldError("name"), QString());
        auto* shown = d.findChild<QLabel*>("fieldError_code");
        int row = -1;
        QFormLayout::ItemRole role;
        grid->getWidgetPosition(shown, &row, &role);
        QCOMPARE(row, 1); // the row under the code editor
        d.showRefusal(Reply::read(ServiceResult{false, 0, {}, {}, "No connection"}), "Failed to save");
        QCOMPARE(d.error(), QString("No connection"));
        QCOMPARE(d.fieldError("code"), QString()); // a later refusal clears it
    }

    void requiredFieldsGateNext() {
        StepFormDialog d("Add", twoSteps());
        auto* next = d.findChild<QPushButton*>("submit");
        QVERIFY(!d.canGoOn());
        QVERIFY(!next->isEnabled());
        d.next(); // as if forced: stays, and says why
        QCOMPARE(d.step(), 1);
        QCOMPARE(d.error(), QString("Please fill in all required fields before continuing."));
        QCOMPARE(d.fieldError("name"), QString("Name is required"));
        d.setField("name", "Nomsa");
        QCOMPARE(d.fieldError("name"), QString()); // an edit clears its own error
        QCOMPARE(d.error(), QString());            // and the dialog's
        d.setField("email", "nomsa@");
        QVERIFY(next->isEnabled());
        d.next();
        QCOMPARE(d.step(), 1);
        QCOMPARE(d.fieldError("email"), QString("Please enter a valid email address"));
        d.setField("email", "nomsa@karoo.co.za");
        d.setField("website", "karoo.co.za");
        d.next();
        QCOMPARE(d.step(), 2);
        QCOMPARE(d.field("website"), QString("https://karoo.co.za"));
        QCOMPARE(next->text(), QString("Save"));
        d.back();
        QCOMPARE(d.step(), 1);
    }

    void checks_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("error");
        QTest::newRow("amount as typed") << int(FieldSpec::Money) << "1 234,50"
                                         << "";
        QTest::newRow("amount with a symbol") << int(FieldSpec::Money) << "R 150.50"
                                              << "";
        QTest::newRow("not an amount") << int(FieldSpec::Money) << "12,3,4"
                                       << "Enter an amount such as 1 234,50";
        QTest::newRow("real date") << int(FieldSpec::Date) << "2024-02-29"
                                   << "";
        QTest::newRow("no such day") << int(FieldSpec::Date) << "2023-02-29"
                                     << "Enter a date as YYYY-MM-DD";
        QTest::newRow("colour") << int(FieldSpec::Colour) << "#1b4c76"
                                << "";
        QTest::newRow("colour without #") << int(FieldSpec::Colour) << "1b4c76"
                                          << "Enter a colour such as #1b4c76";
        QTest::newRow("address with a blank")
            << int(FieldSpec::Url) << "my shop.co.za"
            << "Please enter a valid URL format, for example https://www.yourbusiness.co.za";
        QTest::newRow("number with a comma") << int(FieldSpec::Number) << "1,5"
                                             << "";
    }
    void checks() {
        QFETCH(int, kind);
        QFETCH(QString, typed);
        QFETCH(QString, error);
        StepFormDialog d("One", {{"Only", {FieldSpec::of("value", "Value", FieldSpec::Kind(kind))}}});
        QSignalSpy submitted(&d, &StepFormDialog::submitted);
        d.setField("value", typed);
        d.submit();
        QCOMPARE(d.fieldError("value"), error);
        QCOMPARE(submitted.size(), error.isEmpty() ? 1 : 0);
    }

    // Submitting from the last step goes back to the first step that has a problem.
    void submitFindsTheStepWithTheProblem() {
        StepFormDialog d("Add", twoSteps());
        QSignalSpy submitted(&d, &StepFormDialog::submitted);
        d.setField("name", "Nomsa");
        d.setField("email", "nomsa@karoo.co.za");
        d.next();
        d.setField("email", "not an address");
        d.setField("amount", "1 234,50");
        d.setField("agreed", "true");
        d.submit();
        QCOMPARE(d.step(), 1);
        QCOMPARE(submitted.size(), 0);
        d.setField("email", "nomsa@karoo.co.za");
        d.submit();
        QCOMPARE(submitted.size(), 1);
        const QJsonObject v = submitted.first().first().toJsonObject();
        QCOMPARE(v.value("amount"), Money::parse(u"1 234,50")->toJson());
        QCOMPARE(v.value("agreed"), QJsonValue(true));
        QCOMPARE(v.value("terms"), QJsonValue(""));  // the placeholder entry is no choice
        QCOMPARE(v.value("colour"), QJsonValue("")); // optional and empty
    }

    void serviceErrorsShowBesideTheirField() {
        StepFormDialog d("Add", twoSteps());
        d.setValues({{"name", "Nomsa"}, {"email", "nomsa@karoo.co.za"}, {"terms", 30}, {"agreed", true}});
        QCOMPARE(d.field("terms"), QString("30"));
        QCOMPARE(d.field("agreed"), QString("true"));
        d.next();
        QCOMPARE(d.step(), 2);
        d.setFieldErrors({{"email", QJsonArray{"The email has already been taken."}}});
        QCOMPARE(d.step(), 1);
        QCOMPARE(d.fieldError("email"), QString("The email has already been taken."));
    }

    // A busy form neither moves nor submits twice.
    void busyHoldsStill() {
        StepFormDialog d("One", {{"Only", {FieldSpec::of("value", "Value")}}});
        QSignalSpy submitted(&d, &StepFormDialog::submitted);
        d.setBusy(true, "Saving...");
        d.submit();
        QCOMPARE(submitted.size(), 0);
        QCOMPARE(d.findChild<QPushButton*>("submit")->text(), QString("Saving..."));
        d.setBusy(false);
        d.submit();
        QCOMPARE(submitted.size(), 1);
    }
};

QTEST_MAIN(StepFormTest)
#include "test_step_form.moc"
