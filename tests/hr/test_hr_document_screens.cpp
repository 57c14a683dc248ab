// The HR documents screens against the real service: a warning drafted from a template, edited,
// created, its unfilled placeholders named, sent, acknowledged by the employee, filed among the
// employee's documents and its PDF read back; the list shows it acknowledged, and after a failed
// load the error with "Retry". With NORVY_SCREENSHOT_DIR set, saves both screens light and dark.
#include "AppHarness.h"
#include "PdfFixture.h"
#include "ScreenSteps.h"
#include "ServerFixture.h"
#include "hr/DraftStudio.h"
#include "hr/HrDocumentCreateScreen.h"
#include "hr/HrDocumentListScreen.h"
#include "hr/HrTemplateDialog.h"
#include "hr/HrTemplatesScreen.h"
#include "hr/RichTextEditor.h"
#include "nav/Router.h"
#include "payroll/EmployeePicker.h"
#include "ui/Appearance.h"
#include "ui/RecordListView.h"
#include "ui/StateView.h"
#include "ui/StatusBanners.h"

#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextEdit>
#include <QtTest>

using namespace steps;

class HrDocumentScreensTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    PdfFixture pdf;
    QJsonObject me;
    QString token, employeeKey;
    qint64 pid = 0, employeeId = 0;

    static QJsonObject data(const ServerFixture::Answer& a) { return a.body.value("data").toObject(); }
    static void shootAllLooks(AppHarness& app, const QString& name) {
        const QString dir = qEnvironmentVariable("NORVY_SCREENSHOT_DIR");
        if (dir.isEmpty()) return;
        QDir().mkpath(dir);
        AppWindow& w = app.window();
        for (const auto& [theme, width] :
             {std::pair{"light", 1366}, std::pair{"dark", 1366}, std::pair{"dark", 700}}) {
            w.context().appearance->setTheme(theme);
            w.resize(width, 768);
            QTest::qWait(200);
            QVERIFY(w.grab().save(
                QDir(dir).filePath(QStringLiteral("%1-%2-%3.png").arg(name).arg(width).arg(theme))));
        }
        w.context().appearance->setTheme("light");
        w.resize(1366, 768);
    }

private slots:
    void initTestCase() {
        QVERIFY(pdf.start("screens-key"));
        server.setEnv("NORVY_PDF_SERVICE_URL", pdf.generateUrl());
        server.setEnv("NORVY_PDF_SERVICE_API_KEY", "screens-key");
        QVERIFY(server.start());
        me = server.registerUser("hr.screens@karoo.co.za", "Str0ng!pass", "Johan", "Botha");
        token = tokenOf(me);
        pid = me.value("portfolio").toObject().value("id").toInteger();
        server.call("PATCH", QStringLiteral("/portfolios/%1").arg(pid),
                    {{"trading_name", "Karoo Outfitters"}}, token);
        const QJsonObject e = data(server.call("POST", QStringLiteral("/portfolios/%1/employees").arg(pid),
                                               {{"first_name", "Thandi"},
                                                {"last_name", "Nkosi"},
                                                {"email", "thandi@karoo.co.za"},
                                                {"phone", "+27821234567"},
                                                {"position", "Store Supervisor"},
                                                {"department", "Retail"},
                                                {"hire_date", "2025-02-03"},
                                                {"salary", 14200}},
                                               token))
                                  .value("employee")
                                  .toObject();
        employeeId = e.value("id").toInteger();
        employeeKey = e.value("employee_key").toString();
        QVERIFY(employeeId > 0 && !employeeKey.isEmpty());
    }

    void warningDraftedSentAcknowledgedAndFiled() {
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        AppWindow& w = app.open("/hr/documentation/create");
        w.resize(1366, 768);
        w.show();
        QVERIFY(app.waitSettled());
        auto* s = screen<HrDocumentCreateScreen>(app);
        QVERIFY(s);
        QVERIFY(!s->createButton()->isEnabled());
        QCOMPARE(child<QLabel>(app, "documentStep")->text(), "Create Document - Step 1 of 4");
        QVERIFY(!child<QPushButton>(app, "toMethod")->isEnabled());
        // The picker loads the employees on its own; chosen once they are in.
        QVERIFY(waitFor([&] {
            s->employee()->choose(employeeKey);
            return s->employee()->value() == employeeKey;
        }));
        QTest::mouseClick(child<QPushButton>(app, "toMethod"), Qt::LeftButton);
        QCOMPARE(s->step(), 2);
        choose(s, "documentTemplate", "Written warning");
        QTest::mouseClick(child<QPushButton>(app, "toEditor"), Qt::LeftButton);
        QCOMPARE(s->step(), 3);
        QCOMPARE(s->title()->text(), "Written warning");
        QVERIFY(s->body()->editor()->toPlainText().contains("[Incident Date]"));
        // Edited in the rich-text editor: one of the template's gaps filled by hand.
        s->body()->setHtml(s->body()->html().replace("[Incident Date]", "12 December 2026"));
        shootAllLooks(app, "hr-document-create");
        QTest::mouseClick(child<QPushButton>(app, "toReview"), Qt::LeftButton);
        QCOMPARE(s->step(), 4);
        QVERIFY(child<QLabel>(app, "documentSummary")->text().contains("Title: Written warning"));
        QVERIFY(s->createButton()->isEnabled());
        shootAllLooks(app, "hr-document-review");
        QTest::mouseClick(s->createButton(), Qt::LeftButton);
        QVERIFY(waitFor([&] { return !s->created().isEmpty(); }));
        const QString body = s->body()->editor()->toPlainText();
        QVERIFY2(body.contains("Dear Thandi Nkosi,"), qPrintable(body));
        QVERIFY(body.contains("On 12 December 2026 you"));
        QVERIFY(s->unfilled().contains("[Description of Conduct]"));
        QVERIFY(!s->unfilled().contains("[Incident Date]"));
        shootAllLooks(app, "hr-document-created");

        // Sent only from here, after the user has read what was stored.
        auto* send = child<QPushButton>(app, "sendDocument");
        QVERIFY(send && send->isVisible());
        QTest::mouseClick(send, Qt::LeftButton);
        QVERIFY(waitFor([&] { return server.outbox().size() == 1; }));
        const QString mail = server.outbox().last().toObject().value("body").toString();
        const QString link = QRegularExpression("/v1/public/acknowledgments/(\\S+)").match(mail).captured(1);
        QVERIFY(!link.isEmpty());
        QCOMPARE(server
                     .callRaw("POST", "/public/acknowledgments/" + link, "name=Thandi+Nkosi",
                              "application/x-www-form-urlencoded")
                     .status,
                 200);

        const qint64 id = s->created().value("id").toInteger();
        const QJsonObject d =
            data(server.call("GET", QStringLiteral("/portfolios/%1/policies/%2").arg(pid).arg(id), {}, token))
                .value("policy")
                .toObject();
        QCOMPARE(d.value("status").toString(), "acknowledged");
        const qint64 filedId = d.value("filed_document_id").toInteger();
        QVERIFY(filedId > 0);
        const auto filed = server.call("GET",
                                       QStringLiteral("/portfolios/%1/employees/%2/documents/%3/file")
                                           .arg(pid)
                                           .arg(employeeKey)
                                           .arg(filedId),
                                       {}, token);
        QCOMPARE(filed.status, 200);
        const QString filedText = PdfFixture::text(filed.raw);
        QVERIFY2(filedText.contains("Dear Thandi Nkosi,"), qPrintable(filedText));
        QVERIFY(filedText.contains("Karoo Outfitters"));
        // The PDF printed now carries the acknowledgment.
        const QString printed = PdfFixture::text(
            server.call("GET", QStringLiteral("/policies/%1/pdf?portfolio_id=%2").arg(id).arg(pid), {}, token)
                .raw);
        QVERIFY2(printed.contains("Acknowledged by Thandi Nkosi"), qPrintable(printed));

        app.window().context().router->navigate("/hr/documentation");
        QVERIFY(app.waitSettled());
        auto* list = screen<HrDocumentListScreen>(app);
        QVERIFY(list);
        QVERIFY(waitFor([&] { return list->list()->records().size() == 1; }));
        QCOMPARE(list->list()->records().first().toObject().value("status").toString(), "acknowledged");
        shootAllLooks(app, "hr-document-list");
    }

    void templatesListedAndAdded() {
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        AppWindow& w = app.open("/hr/templates");
        w.resize(1366, 768);
        w.show();
        QVERIFY(app.waitSettled());
        auto* s = screen<HrTemplatesScreen>(app);
        QVERIFY(s);
        QVERIFY(waitFor([&] { return s->list()->records().size() >= 5; }));
        shootAllLooks(app, "hr-templates");
        s->showKind("contracts");
        QVERIFY(waitFor([&] { return s->list()->records().size() == 1; }));
        QCOMPARE(s->list()->records().first().toObject().value("title").toString(), "Employment contract");
        s->showKind("policies");
        QVERIFY(waitFor([&] { return s->list()->records().size() >= 5; }));
        const qsizetype before = s->list()->records().size();
        HrTemplateDialog* dialog = s->openEditor();
        QCOMPARE(dialog->step(), 1);
        // Drafted by the service's model: without one the dialog says so and stays on the step.
        QTest::mouseClick(dialog->findChild<QPushButton*>("chooseAi"), Qt::LeftButton);
        QCOMPARE(dialog->step(), 2);
        dialog->generate();
        QCOMPARE(dialog->error(), "Template type required");
        dialog->generatedType()->setCurrentIndex(1);
        dialog->generate();
        QVERIFY(waitFor(
            [&] { return !dialog->error().isEmpty() && dialog->error() != "Template type required"; }));
        QVERIFY2(dialog->error().startsWith("Generating a template needs a language model"),
                 qPrintable(dialog->error()));
        QCOMPARE(dialog->step(), 2);
        dialog->goToStep(1);
        QTest::mouseClick(dialog->findChild<QPushButton*>("startBlank"), Qt::LeftButton);
        QCOMPARE(dialog->step(), 3);
        dialog->save();
        QCOMPARE(dialog->error(), "Title required");
        dialog->title()->setText("Cash handling policy");
        dialog->editor()->setHtml("<p>Count the till with a colleague.</p>");
        dialog->save();
        QVERIFY(waitFor([&] { return s->list()->records().size() == before + 1; }));
        QCOMPARE(s->banners()->success(), "Policy template created");
    }

    void draftingWithoutAModelSaysSo() {
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        app.open("/hr/documentation/create").show();
        QVERIFY(app.waitSettled());
        auto* s = screen<HrDocumentCreateScreen>(app);
        s->goToStep(2);
        QTest::mouseClick(s->studio()->draftButton(), Qt::LeftButton);
        QCOMPARE(s->banners()->error(), "Employee and document type required");
        QTest::mouseClick(s->studio()->applyButton(), Qt::LeftButton);
        QCOMPARE(s->banners()->error(), "Generate a document draft first");
        // The picker loads the employees on its own; chosen once they are in.
        QVERIFY(waitFor([&] {
            s->employee()->choose(employeeKey);
            return s->employee()->value() == employeeKey;
        }));
        choose(s, "documentType", "Warning Letter");
        s->studio()->brief()->setPlainText("incident: late three times");
        QTest::mouseClick(s->studio()->draftButton(), Qt::LeftButton);
        QVERIFY(waitFor(
            [&] { return !s->banners()->error().isEmpty() && s->studio()->draftButton()->isEnabled(); }));
        QVERIFY2(s->banners()->error().startsWith("Drafting needs a language model configured on the server"),
                 qPrintable(s->banners()->error()));
        QVERIFY(s->body()->isEmpty()); // nothing was made up in its place

        // Asking for a change without a model leaves the draft as it was.
        s->body()->setHtml("<p>You came late three times.</p>");
        QTest::mouseClick(s->studio()->applyButton(), Qt::LeftButton);
        QCOMPARE(s->banners()->error(), "Enter an adjustment request first");
        s->studio()->request()->setPlainText("make it warmer");
        QTest::mouseClick(s->studio()->applyButton(), Qt::LeftButton);
        QVERIFY(waitFor([&] { return s->studio()->applyButton()->isEnabled(); }));
        QVERIFY2(s->banners()->error().startsWith("Changing the draft needs a language model"),
                 qPrintable(s->banners()->error()));
        QCOMPARE(s->body()->editor()->toPlainText(), "You came late three times.");
        QVERIFY(child<QPlainTextEdit>(app, "documentConversation")
                    ->toPlainText()
                    .contains("You: make it warmer"));
    }

    void failedLoadShowsRetry() {
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        server.stop();
        AppWindow& w = app.open("/hr/documentation");
        w.show();
        QVERIFY(app.waitSettled());
        auto* list = screen<HrDocumentListScreen>(app);
        QVERIFY(list && list->list()->hasFailed());
        QVERIFY(list->list()->state()->findChild<QPushButton*>("retry")->isVisible());
        shootAllLooks(app, "hr-document-list-failed");
    }
};

QTEST_MAIN(HrDocumentScreensTest)
#include "test_hr_document_screens.moc"
