// The contract screens against the real service: an employer signature drawn on the sheet's pad, an
// employee contract from its template and a client contract written by hand, the employee's sent
// for signing with the chosen signature, signed on its link and shown signed; after a failed load
// the error with "Retry". With NORVY_SCREENSHOT_DIR set, saves the screens light and dark.
#include "AppHarness.h"
#include "KarooPortfolio.h"
#include "ScreenSteps.h"
#include "ServerFixture.h"
#include "clients/ClientPicker.h"
#include "hr/ContractCreateScreen.h"
#include "hr/ContractListScreen.h"
#include "hr/DraftStudio.h"
#include "hr/EmployerSignatureDialog.h"
#include "hr/HrTemplatesScreen.h"
#include "hr/PublicFormScreen.h"
#include "hr/RichTextEditor.h"
#include "hr/SignatoryChooser.h"
#include "hr/SignaturePad.h"
#include "hr/SigningLinkScreen.h"
#include "nav/Router.h"
#include "payroll/EmployeePicker.h"
#include "ui/Appearance.h"
#include "ui/RecordListView.h"
#include "ui/StateView.h"
#include "ui/StatusBanners.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextEdit>
#include <QtTest>

using namespace steps;

class ContractScreensTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    PdfFixture pdf;
    QJsonObject me;
    QString token, employeeKey;
    qint64 pid = 0, clientId = 0;

    // The widget (the window, or a sheet over it) in each look; the window also 700 px wide.
    static void shootAllLooks(AppHarness& app, QWidget* w, const QString& name) {
        const QString dir = qEnvironmentVariable("NORVY_SCREENSHOT_DIR");
        if (dir.isEmpty()) return;
        QDir().mkpath(dir);
        AppWindow& window = app.window();
        for (const auto& [theme, width] :
             {std::pair{"light", 1366}, std::pair{"dark", 1366}, std::pair{"light", 700}}) {
            window.context().appearance->setTheme(theme);
            window.resize(width, 768);
            QTest::qWait(200);
            QVERIFY(w->grab().save(
                QDir(dir).filePath(QStringLiteral("%1-%2-%3.png").arg(name).arg(width).arg(theme))));
        }
        window.context().appearance->setTheme("light");
        window.resize(1366, 768);
    }

private slots:
    void initTestCase() {
        QVERIFY(KarooPortfolio::start(server, pdf));
        const KarooPortfolio karoo = KarooPortfolio::open(server, "contracts@karoo.co.za");
        me = karoo.owner;
        token = karoo.token;
        pid = karoo.pid;
        employeeKey = karoo.employeeKey;
        clientId = addClient(server, token, pid, "Sipho", "Dlamini", "Dlamini Logistics (Pty) Ltd");
        QVERIFY(!employeeKey.isEmpty() && clientId > 0);
    }

    void signatureDrawnOnTheSheet() {
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        AppWindow& w = app.open("/hr/templates");
        w.resize(1366, 768);
        w.show();
        QVERIFY(app.waitSettled());
        auto* s = screen<HrTemplatesScreen>(app);
        s->showKind("signatures");
        QVERIFY(s->signatures()->isVisible());
        EmployerSignatureDialog* sheet = s->openSignatureSheet();
        sheet->save();
        QCOMPARE(sheet->fieldError("name"), "Name required");
        sheet->name()->setText("Johan Botha");
        sheet->position()->setText("Managing Director");
        sheet->pad()->stroke({{20, 60}, {80, 30}, {140, 80}, {220, 40}});
        QVERIFY(!sheet->pad()->isEmpty());
        shootAllLooks(app, sheet, "contract-signature-sheet");
        sheet->save();
        QVERIFY(waitFor([&] { return s->signatures()->records().size() == 1; }));
        const QJsonObject stored = s->signatures()->records().first().toObject();
        QCOMPARE(stored.value("name").toString(), "Johan Botha");
        QVERIFY(stored.value("is_default").toBool());
        QVERIFY(!stored.value("signature_path").isNull());
        QCOMPARE(s->banners()->success(), "Employer signature created");
        shootAllLooks(app, &w, "contract-signatures");
    }

    void employeeContractCreatedSentAndSigned() {
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        AppWindow& w = app.open("/hr/contracts/create");
        w.resize(1366, 768);
        w.show();
        QVERIFY(app.waitSettled());
        auto* s = screen<ContractCreateScreen>(app);
        QTest::mouseClick(s->createButton(), Qt::LeftButton);
        QCOMPARE(s->banners()->error(), "Employee required");
        QVERIFY(waitFor([&] {
            s->employee()->choose(employeeKey);
            return s->employee()->value() == employeeKey;
        }));
        choose(s, "contractTemplate", "Employment contract");
        QCOMPARE(s->title()->text(), "Employment contract");
        QVERIFY(!s->body()->isEmpty());
        shootAllLooks(app, &w, "contract-create");
        QTest::mouseClick(s->createButton(), Qt::LeftButton);
        QVERIFY(waitFor([&] { return screen<ContractListScreen>(app) != nullptr; }));
        auto* list = screen<ContractListScreen>(app);
        QVERIFY(waitFor([&] { return list->list()->records().size() == 1; }));
        QJsonObject c = list->list()->records().first().toObject();
        QCOMPARE(c.value("status").toString(), "draft");
        QVERIFY(c.value("filed_document_id").toInteger() > 0);

        SignatoryChooser* chooser = list->sendForSigning(c);
        QVERIFY(waitFor([&] { return chooser->choices()->checkedId() > 0; }));
        shootAllLooks(app, chooser, "contract-signatory-chooser");
        chooser->send();
        QVERIFY(waitFor([&] { return list->banners()->success() == "Signing link sent"; }));
        const QString link = list->signLink(c.value("id").toInteger());
        QVERIFY(link.contains("/v1/public/contracts/"));
        const QString t = QUrl::fromPercentEncoding(link.section('/', -1).toLatin1());
        QCOMPARE(server
                     .callRaw("POST", "/public/contracts/" + t, "agree=1&name=Thandi+Nkosi",
                              "application/x-www-form-urlencoded")
                     .status,
                 200);
        list->list()->restart();
        QVERIFY(waitFor([&] {
            return !list->list()->records().isEmpty() &&
                   list->list()->records().first().toObject().value("status").toString() == "signed";
        }));
        shootAllLooks(app, &w, "contract-list");
        list->showDetails(list->list()->records().first().toObject());
        QVERIFY(waitFor([&] { return app.window().findChild<QDialog*>("contractDetails") != nullptr; }));
        shootAllLooks(app, app.window().findChild<QDialog*>("contractDetails"), "contract-details");
    }

    void clientContractWrittenByHand() {
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        AppWindow& w = app.open("/hr/contracts/create?type=client");
        w.show();
        QVERIFY(app.waitSettled());
        auto* s = screen<ContractCreateScreen>(app);
        QCOMPARE(s->audience()->currentData().toString(), "client");
        QVERIFY(waitFor([&] {
            s->client()->choose(QString::number(clientId));
            return s->client()->currentId() == QString::number(clientId);
        }));
        choose(s, "contractType", "Nda");
        // Drafting without a model on the server says so and leaves the body to the user.
        QTest::mouseClick(s->studio()->draftButton(), Qt::LeftButton);
        QVERIFY(waitFor(
            [&] { return s->studio()->draftButton()->isEnabled() && !s->banners()->error().isEmpty(); }));
        QVERIFY2(s->banners()->error().startsWith("Drafting needs a language model"),
                 qPrintable(s->banners()->error()));
        QVERIFY(s->body()->isEmpty());
        s->title()->setText("Mutual non-disclosure");
        s->body()->setHtml("<p>[Client Name] and [Company Name] keep each other's secrets.</p>");
        QTest::mouseClick(s->createButton(), Qt::LeftButton);
        QVERIFY(waitFor([&] { return screen<ContractListScreen>(app) != nullptr; }));
        auto* list = screen<ContractListScreen>(app);
        list->showAudience("client");
        QVERIFY(waitFor([&] { return list->list()->records().size() == 1; }));
        QJsonObject c;
        for (const QJsonValue& r : list->list()->records())
            if (r.toObject().value("title").toString() == "Mutual non-disclosure") c = r.toObject();
        QCOMPARE(c.value("document_type").toString(), "nda");
        QVERIFY2(c.value("body_html").toString().contains("Karoo Outfitters keep"),
                 qPrintable(c.value("body_html").toString()));
    }

    void sampleFormAnsweredOnThisDevice() {
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        app.open("/office/forms/public").show();
        QVERIFY(app.waitSettled());
        auto* s = screen<PublicFormScreen>(app);
        QVERIFY(s);
        QTest::mouseClick(s->submitButton(), Qt::LeftButton);
        QCOMPARE(s->banners()->error(), "Please answer: Your name");
        const QString nameId =
            s->form().value("questions").toArray().first().toObject().value("id").toString();
        type(s, "answer-" + nameId, "Thandi Nkosi");
        QTest::mouseClick(s->submitButton(), Qt::LeftButton);
        QCOMPARE(s->banners()->success(), "Thanks! Your response has been recorded.");
        const QJsonArray responses = s->form().value("responses").toArray();
        QCOMPARE(responses.size(), 1);
        QCOMPARE(responses.first().toObject().value("answers").toObject().value(nameId).toString(),
                 "Thandi Nkosi");
    }

    void signingLinkOpensTheServicePage() {
        AppHarness app(server.baseUrl());
        app.open("/contracts/sign").show();
        QVERIFY(app.waitSettled());
        QCOMPARE(child<QLabel>(app, "signingError")->text(), "Missing token");
        app.window().context().router->navigate("/contracts/sign?token=abc_123");
        QVERIFY(app.waitSettled());
        QCOMPARE(screen<SigningLinkScreen>(app)->pageAddress(),
                 server.baseUrl() + "/public/contracts/abc_123");
    }

    void failedLoadShowsRetry() {
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        server.stop();
        app.open("/hr/contracts").show();
        QVERIFY(app.waitSettled());
        auto* list = screen<ContractListScreen>(app);
        QVERIFY(list && list->list()->hasFailed());
        QVERIFY(list->list()->state()->findChild<QPushButton*>("retry")->isVisible());
    }
};

QTEST_MAIN(ContractScreensTest)
#include "test_contract_screens.moc"
