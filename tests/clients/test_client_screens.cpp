// The client screens driven as a user would, against the real service.
#include "AppHarness.h"
#include "ScreenSteps.h"
#include "ServerFixture.h"
#include "app/ScreenHost.h"
#include "clients/ClientDetailScreen.h"
#include "clients/ClientDialog.h"
#include "clients/ClientListScreen.h"
#include "clients/ClientPicker.h"
#include "clients/ClientRules.h"
#include "frame/Header.h"
#include "frame/SignedInFrame.h"
#include "nav/Router.h"
#include "session/AuthSession.h"
#include "ui/DetailShell.h"
#include "ui/Notices.h"
#include "ui/RecordListView.h"
#include "ui/StateView.h"
#include "ui/StatusBanners.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>

using namespace steps;

namespace {
void fill(ClientDialog* d, const QString& first, const QString& company) {
    d->setField("first_name", first);
    d->setField("last_name", "Mahlangu");
    d->setField("email", first.toLower() + "@example.co.za");
    d->next();
    d->setField("company", company);
    d->next();
    d->setField("address", "5 Church Street");
    d->setField("city", "Polokwane");
    d->setField("state", "Limpopo");
    d->setField("zip_code", "0700");
    d->next();
}
} // namespace

class ClientScreensTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    QJsonObject me;
    QString token;
    QString base;

    qint64 createClient(const QString& first, const QString& country = "South Africa", bool active = true) {
        return server
            .call("POST", base,
                  {{"first_name", first},
                   {"last_name", "Test"},
                   {"email", first.toLower() + "@x.co.za"},
                   {"company", first + " Pty"},
                   {"address", "1 Rd"},
                   {"city", "Cape Town"},
                   {"state", "Western Cape"},
                   {"zip_code", "8001"},
                   {"country", country},
                   {"is_active", active}},
                  token)
            .body.value("data")
            .toObject()
            .value("client")
            .toObject()
            .value("id")
            .toInteger();
    }

private slots:
    void initTestCase() {
        QVERIFY(server.start());
        me = server.registerUser("clientscreens@example.co.za");
        token = me.value("tokens").toObject().value("access_token").toString();
        base = QStringLiteral("/portfolios/%1/clients")
                   .arg(me.value("portfolio").toObject().value("id").toInteger());
    }

    void createFromTheList() {
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        app.open("/clients");
        QVERIFY(app.waitSettled());
        auto* list = screen<ClientListScreen>(app);
        const qsizetype before = list->rows().size();
        ClientDialog* d = list->openCreate();
        QVERIFY(!d->canGoOn());
        d->next();
        QCOMPARE(d->error(), QString("Please fill in all required fields before continuing."));
        fill(d, "Nomsa", "Nomsa Trading");
        QCOMPARE(d->step(), 4);
        // The dialog's own check passes a 255-character address; the service refuses
        // it by field, and its message shows beside the field, on the step that holds it.
        d->setField("email", QString(241, 'n') + "@example.co.za");
        QCOMPARE(d->field("email").size(), 255);
        d->submit();
        QTRY_COMPARE(d->fieldError("email"), QString("Please enter a valid email address"));
        QCOMPARE(d->step(), 1);
        QVERIFY(!d->error().isEmpty());
        QCOMPARE(list->rows().size(), before);
        d->setField("email", "nomsa@example.co.za");
        QCOMPARE(d->fieldError("email"), QString()); // an edit clears it
        d->submit();
        QTRY_COMPARE(list->rows().size(), before + 1);
        QCOMPARE(list->rows().first().toObject().value("company").toString(), "Nomsa Trading");
    }

    void createFromTheAddMenuOpensTheClient() {
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        AppWindow& w = app.open("/dashboard");
        QVERIFY(app.waitSettled());
        auto* add = w.frame()->header()->findChild<QPushButton*>("addButton");
        QAction* client = nullptr;
        for (QAction* a : add->menu()->actions())
            if (a->text() == "Client") client = a;
        QVERIFY(client);
        client->trigger();
        ClientDialog* d = nullptr;
        QTRY_VERIFY((d = w.findChild<NewClientDialog*>()));
        fill(d, "Bongani", "Bongani Motors");
        d->submit();
        QTRY_VERIFY(app.path().startsWith("/clients/"));
        QVERIFY(app.waitSettled());
        QCOMPARE(
            screen<ClientDetailScreen>(app)->details().value("client").toObject().value("company").toString(),
            "Bongani Motors");
    }

    void editAndSeeTheDetailUpdate() {
        const qint64 id = createClient("Editme");
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        app.open(QStringLiteral("/clients/%1").arg(id));
        QVERIFY(app.waitSettled());
        auto* detail = screen<ClientDetailScreen>(app);
        ClientDialog* d = detail->openEdit();
        QCOMPARE(d->field("payment_terms"), QString("30"));
        d->setField("company", "Renamed Holdings");
        for (int i = 0; i < 3; ++i)
            d->next();
        d->submit();
        QTRY_COMPARE(detail->details().value("client").toObject().value("company_name").toString(),
                     "Renamed Holdings");
        QCOMPARE(server.call("GET", QStringLiteral("%1/%2").arg(base).arg(id), {}, token)
                     .body.value("data")
                     .toObject()
                     .value("client")
                     .toObject()
                     .value("company")
                     .toString(),
                 "Renamed Holdings");
    }

    void deleteAClientWithoutInvoices() {
        const qint64 id = createClient("Deleteme");
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        app.open("/clients");
        QVERIFY(app.waitSettled());
        auto* list = screen<ClientListScreen>(app);
        list->deleteClient(id);
        QTRY_COMPARE(list->banners()->success(), QString("Customer deleted successfully"));
        QCOMPARE(server.call("GET", QStringLiteral("%1/%2").arg(base).arg(id), {}, token).status, 404);
    }

    void creditsAddAndRemove() {
        const qint64 id = createClient("Credit");
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        app.open(QStringLiteral("/clients/%1").arg(id));
        QVERIFY(app.waitSettled());
        auto* detail = screen<ClientDetailScreen>(app);
        QTRY_COMPARE(detail->balanceText(), QString("R\u00a00,00"));
        detail->addCredit("150,50", "Prepaid"); // what South Africans type
        QTRY_COMPARE(detail->balanceText(), QString("R\u00a0150,50"));
        detail->addCredit("R 1 234,50", "");
        QTRY_COMPARE(detail->balanceText(), QString("R\u00a01\u00a0385,00"));
        detail->removeCredit("85", "");
        QTRY_COMPARE(detail->balanceText(), QString("R\u00a01\u00a0300,00"));
        QCOMPARE(detail->creditHistoryRows().size(), 3);
        auto* notices = app.window().context().notices;
        detail->removeCredit("5 000", ""); // more than there is: refused, and said so
        QTRY_VERIFY(notices->titledText().contains("Failed to remove credit"));
        QCOMPARE(detail->balanceText(), QString("R\u00a01\u00a0300,00"));
        QCOMPARE(detail->creditHistoryRows().size(), 3);
        detail->addCredit("12.345", ""); // three decimals is not an amount: nothing sent, and said so
        QTRY_VERIFY(notices->titledText().contains("Enter an amount"));
    }

    void aStoppedServiceShowsAnErrorThenRetryLoads() {
        createClient("Retry");
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        app.open("/clients");
        QVERIFY(app.waitSettled());
        auto* list = screen<ClientListScreen>(app);
        QVERIFY(!list->rows().isEmpty());
        const int port = QUrl(server.baseUrl()).port();
        server.stop();
        list->list()->restart();
        QTRY_VERIFY(list->list()->hasFailed());
        QCOMPARE(list->list()->stateText(), QString("Could not load this"));
        QVERIFY(list->list()->state()->findChild<QPushButton*>("retry")->isVisible());
        QVERIFY(list->rows().isEmpty());
        QVERIFY(!list->findChild<QPushButton*>("helpAdd")->isVisible()); // no first-use guide after a failure

        QVERIFY(server.start({"--port", QString::number(port)}));
        QTest::mouseClick(list->list()->state()->findChild<QPushButton*>("retry"), Qt::LeftButton);
        QTRY_VERIFY(!list->rows().isEmpty());
        QVERIFY(!list->list()->hasFailed());
    }

    void figuresAreDashesWhenTheOverviewFails() {
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        const int port = QUrl(server.baseUrl()).port();
        server.stop();
        app.open("/clients");
        QVERIFY(app.waitSettled(40000));
        auto* list = screen<ClientListScreen>(app);
        for (const char* card : {"Total", "Active", "Outstanding", "Billed"})
            QTRY_COMPARE(list->figure(card), QString("—"));
        QVERIFY(list->list()->hasFailed());
        QVERIFY(server.start({"--port", QString::number(port)}));
    }

    void aListOfManyIsBrowsedPageByPage() {
        for (int i = 0; i < 23; ++i)
            createClient(QStringLiteral("Paged%1").arg(i));
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        app.open("/clients");
        QVERIFY(app.waitSettled());
        auto* list = screen<ClientListScreen>(app);
        QCOMPARE(list->rows().size(), 20);
        const qint64 total = list->list()->total();
        QVERIFY(total >= 23);
        QCOMPARE(list->list()->pagerText(), QStringLiteral("Page 1 of %1").arg((total + 19) / 20));
        list->findChild<QPushButton*>("pagerNext")->click();
        QTRY_COMPARE(list->list()->page(), 2);
        QCOMPARE(list->list()->total(), total);
        QVERIFY(!list->rows().isEmpty());
    }

    void filtersReachTheService() {
        createClient("Zanele", "Namibia", false);
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        app.open("/clients");
        QVERIFY(app.waitSettled());
        auto* list = screen<ClientListScreen>(app);
        QCOMPARE(list->lastQuery().queryItemValue("include_rfm"), QString("false")); // sent even when off
        QCOMPARE(list->lastQuery().queryItemValue("sort"), QString("created_at DESC"));
        auto* terms = list->findChild<QLineEdit*>("paymentTerms");
        QTest::keyClicks(terms, "3a0-");
        QCOMPARE(terms->text(), QString("30"));
        list->findChild<QLineEdit*>("country")->setText("namibia");
        QTRY_COMPARE(list->lastQuery().queryItemValue("country"), QString("namibia"));
        QTRY_COMPARE(list->rows().size(), 1);
        QCOMPARE(list->rows().first().toObject().value("first_name").toString(), "Zanele");
        list->findChild<QLineEdit*>("country")->clear();
        terms->clear();
        list->findChild<QPushButton*>("status-inactive")->click();
        QTRY_COMPARE(list->lastQuery().queryItemValue("status"), QString("inactive"));
        QTRY_COMPARE(list->rows().size(), 1);
        list->findChild<QCheckBox*>("rfm")->setChecked(true);
        QCOMPARE(list->lastQuery().queryItemValue("include_rfm"), QString("true"));
        auto* search = list->findChild<QLineEdit*>("search");
        search->setText("zan");
        QCOMPARE(list->lastQuery().queryItemValue("search"),
                 QString()); // waits 350 ms after the last keystroke
        QTRY_COMPARE(list->lastQuery().queryItemValue("search"), QString("zan"));
    }

    void overviewFallsBackToLoadedRows() {
        QCOMPARE(client_rules::quoteNumber(QJsonObject{{"id", 7}}, 12), QString("Q12-0007"));
        QCOMPARE(client_rules::quoteNumber(QJsonObject{{"id", 7}, {"quote_number", "QT-9"}}, 12),
                 QString("QT-9"));
        QCOMPARE(client_rules::initials(QJsonObject{{"company", "X"}}), QString());
        QCOMPARE(client_rules::editValues(QJsonObject{{"payment_terms", 0}}).value("payment_terms").toInt(),
                 30);
        QCOMPARE(client_rules::displayName(QJsonObject{{"id", 4}}), QString("Client 4"));
    }

    // The detail screen at a laptop's size and at 700 px, then with the service stopped: the error and
    // "Retry" in place of the tabs (never a blank page), and Retry with the service back shows them.
    void detailAtTwoWidthsThenItsErrorState_data() {
        QTest::addColumn<QString>("theme");
        QTest::newRow("light") << "light";
        QTest::newRow("dark") << "dark";
    }
    void detailAtTwoWidthsThenItsErrorState() {
        QFETCH(QString, theme);
        const qint64 id = createClient(QStringLiteral("Lerato%1").arg(theme));
        server.call("POST", QStringLiteral("%1/%2/credits/add").arg(base).arg(id),
                    {{"amount", 1250.5}, {"notes", "Deposit for the Soweto site visit"}}, token);
        AppHarness app(server.baseUrl());
        app.storeValues({{"lumo-theme", theme}});
        app.storeSession(me);
        AppWindow& w = app.open(QStringLiteral("/clients/%1").arg(id));
        w.resize(1366, 768);
        QVERIFY(app.waitSettled());
        auto* detail = screen<ClientDetailScreen>(app);
        QTRY_COMPARE(detail->balanceText(), QString("R\u00a01\u00a0250,50"));
        save(&w, "client-detail-1366-" + theme);
        detail->tabs()->setCurrentIndex(5);
        save(&w, "client-detail-credits-1366-" + theme);
        w.resize(700, 768);
        detail->tabs()->setCurrentIndex(0);
        save(&w, "client-detail-700-" + theme);

        const int port = QUrl(server.baseUrl()).port();
        server.stop();
        w.context().router->navigate(QStringLiteral("/clients/%1?again=1").arg(id));
        QVERIFY(app.waitSettled(40000));
        detail = screen<ClientDetailScreen>(app);
        QTRY_VERIFY(detail->shell()->state()->isError());
        QVERIFY(!detail->shell()->contentShown());
        QVERIFY(detail->shell()->state()->findChild<QPushButton*>("retry")->isVisibleTo(detail));
        w.resize(1366, 768);
        save(&w, "client-detail-error-" + theme);
        QVERIFY(server.start({"--port", QString::number(port)}));
        QTest::mouseClick(detail->shell()->state()->findChild<QPushButton*>("retry"), Qt::LeftButton);
        QTRY_VERIFY(detail->shell()->contentShown());
        QCOMPARE(detail->details().value("client").toObject().value("id").toInteger(), id);
    }

    void mockAndDebugWithoutASession() {
        AppHarness app(server.baseUrl());
        app.open("/debug/clients/3?mock=1");
        QVERIFY(app.waitSettled());
        auto* detail = screen<ClientDetailScreen>(app);
        QCOMPARE(detail->details().value("client").toObject().value("company").toString(), "Acme Co");
        QCOMPARE(detail->tabs()->count(), 6);
        QVERIFY(detail->debugText().contains("\"has_access_token\": false"));
    }

    void debugCardNeverShowsATokenValue() {
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        app.open(QStringLiteral("/clients/%1?debug=1").arg(createClient("Debug")));
        QVERIFY(app.waitSettled());
        const QString text = screen<ClientDetailScreen>(app)->debugText();
        QVERIFY(text.contains("\"has_access_token\": true"));
        QVERIFY(!text.contains(token));
        QVERIFY(!text.contains(me.value("tokens").toObject().value("refresh_token").toString()));
    }

    void pickerSearchesAndJumps() {
        const qint64 id = createClient("Pickme");
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        app.open(QStringLiteral("/clients/%1").arg(createClient("Start")));
        QVERIFY(app.waitSettled());
        auto* picker = screen<ClientDetailScreen>(app)->findChild<ClientPicker*>();
        QTRY_VERIFY(!picker->isLoading());
        const QStringList found = picker->entries("PICKME");
        QCOMPARE(found.size(), 1);
        QVERIFY(found.first().startsWith("Pickme Pty\nID CL-"));
        picker->choose(QString::number(id));
        QTRY_COMPARE(app.path(), QStringLiteral("/clients/%1").arg(id));
    }
};

QTEST_MAIN(ClientScreensTest)
#include "test_client_screens.moc"
