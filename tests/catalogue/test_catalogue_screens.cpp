// The catalogue and tax-rate screens driven as a user would, against the real
// service; with NORVY_SCREENSHOT_DIR set, each is saved at 1366×768 and narrow.
#include "AppHarness.h"
#include "ScreenSteps.h"
#include "ServerFixture.h"
#include "app/ScreenHost.h"
#include "catalogue/CatalogueFigures.h"
#include "catalogue/CatalogueRules.h"
#include "catalogue/CatalogueScreen.h"
#include "catalogue/CategoryDialog.h"
#include "catalogue/ServiceDialog.h"
#include "catalogue/TaxRateDialog.h"
#include "catalogue/TaxRatesScreen.h"
#include "ui/Appearance.h"
#include "ui/RecordListView.h"
#include "ui/StatusBanners.h"

#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QtTest>

using namespace steps;

class CatalogueScreensTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    QJsonObject me;
    QString token;
    qint64 pid = 0;

    QJsonObject post(const QString& tail, const QJsonObject& body) {
        return server.call("POST", QStringLiteral("/portfolios/%1%2").arg(pid).arg(tail), body, token)
            .body.value("data")
            .toObject();
    }
    QJsonArray products() {
        return server.call("GET", QStringLiteral("/portfolios/%1/products").arg(pid), {}, token)
            .body.value("data")
            .toObject()
            .value("products")
            .toArray();
    }
    // Saves the widget (window or dialog) when screenshots are asked for.

private slots:
    void initTestCase() {
        QVERIFY(server.start());
        me = server.registerUser("catalogue.screens@example.co.za", "Str0ng!pass", "Zanele", "Khumalo");
        token = me.value("tokens").toObject().value("access_token").toString();
        pid = me.value("portfolio").toObject().value("id").toInteger();
        post("/products/categories", {{"name", "Consulting"}, {"description", "Advice by the hour"}});
        post("/products", {{"name", "Strategy session"},
                           {"description", "Two hours with a partner"},
                           {"unit_price", "3 500,00"},
                           {"category", "Consulting"},
                           {"sku", "CON-01"}});
        post("/products", {{"name", "Monthly bookkeeping"},
                           {"unit_price", "2 450,00"},
                           {"billing_type", "recurring"},
                           {"billing_period", "monthly"},
                           {"category", "Accounting"}});
        post("/products", {{"name", "Website hosting"},
                           {"unit_price", 1899},
                           {"billing_type", "recurring"},
                           {"billing_period", "yearly"},
                           {"currency", "USD"}});
        post("/products",
             {{"name", "Old logo pack"}, {"unit_price", 750}, {"is_active", 0}, {"category", "Design"}});
        post("/tax/rates", {{"name", "VAT"}, {"code", "VAT"}, {"percentage", 15}, {"is_default", 1}});
        post("/tax/rates", {{"name", "Zero-rated"}, {"code", "ZR"}, {"percentage", 0}});
    }

    void group_colour_is_stable() {
        // Worked by hand from the hash over the names' code units: Consulting 1826742422, Accounting
        // 5485108917 (past 32 bits).
        const auto hue = [](const QString& name) {
            return qRound(catalogue_rules::groupColour(name).hslHueF() * 360);
        };
        QCOMPARE(hue("Consulting"), 182);
        QCOMPARE(hue("Design"), 182); // another name may share a hue
        QCOMPARE(hue("Accounting"), 237);
        QCOMPARE(catalogue_rules::groupColour("Consulting"),
                 catalogue_rules::groupColour(QStringLiteral("Consult") + "ing"));
    }

    void service_body_and_tax_changes_data() {
        QTest::addColumn<bool>("recurring");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("price");
        QTest::addColumn<QJsonObject>("expected");
        QTest::newRow("once-off sends no period")
            << false << ""
            << "1 234,50" << QJsonObject{{"unit_price", 1234.5}, {"billing_type", "one_off"}};
        QTest::newRow("recurring sends its period")
            << true << "7"
            << "abc" << QJsonObject{{"unit_price", 0}, {"billing_period", "monthly"}, {"category_id", 7}};
        QTest::newRow("a new group by name") << false << "Training"
                                             << "10" << QJsonObject{{"category", "Training"}};
        QTest::newRow("the text null is no group") << false << "null"
                                                   << "10" << QJsonObject{};
    }
    void service_body_and_tax_changes() {
        QFETCH(bool, recurring);
        QFETCH(QString, category);
        QFETCH(QString, price);
        QFETCH(QJsonObject, expected);
        catalogue_rules::ServiceForm f;
        f.name = "  Training day ";
        f.price = price;
        f.recurring = recurring;
        f.category = category;
        const QJsonObject body = catalogue_rules::serviceBody(f);
        QCOMPARE(body.value("name").toString(), QString("Training day"));
        QCOMPARE(body.contains("billing_period"), recurring);
        QVERIFY(!body.contains("sku"));
        QCOMPARE(body.contains("category") || body.contains("category_id"),
                 expected.contains("category") || expected.contains("category_id"));
        for (auto it = expected.begin(); it != expected.end(); ++it)
            QCOMPARE(body.value(it.key()), it.value());

        const QJsonObject stored{{"name", "VAT"}, {"code", "VAT"}, {"percentage", 15}, {"is_default", true}};
        QCOMPARE(catalogue_rules::taxRateChanges(stored, "VAT", "VAT", "15.00", true), QJsonObject{});
        QCOMPARE(catalogue_rules::taxRateChanges(stored, "", " VAT ", "", false),
                 (QJsonObject{{"is_default", 0}}));
        QCOMPARE(catalogue_rules::taxRateChanges(stored, "Standard VAT", "", "15.5", true),
                 (QJsonObject{{"name", "Standard VAT"}, {"code", ""}, {"percentage", 15.5}}));
    }

    // Prices in dollars are not added to rand: they are left out of the figures, and the card says so.
    void figures_add_only_the_portfolios_currency() {
        CatalogueFigures f;
        f.show(QJsonArray{QJsonObject{{"unit_price", 100}, {"currency", "ZAR"}},
                          QJsonObject{{"unit_price", 50.5}},
                          QJsonObject{{"unit_price", 999}, {"currency", "USD"}}},
               {}, 3, "ZAR");
        QCOMPARE(f.value("Total Value").replace(QChar(0xA0), ' '), QString("R 150,50"));
        QCOMPARE(f.value("Average").replace(QChar(0xA0), ' '), QString("R 75,25"));
    }

    void catalogue_shows_filters_and_creates() {
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        AppWindow& w = app.open("/services");
        w.resize(1366, 768);
        QVERIFY(app.waitSettled());
        auto* s = screen<CatalogueScreen>(app);
        QVERIFY(s);
        QCOMPARE(s->subtitle(), QString("4 services • 3 groups"));
        // "All": a collapsed section per group with services, then the ungrouped ones in the list.
        const auto shownCount = [s] {
            qsizetype n = s->list()->records().size();
            for (RecordListView* section : s->sections())
                n += section->records().size();
            return n;
        };
        QCOMPARE(shownCount(), 4);
        QCOMPARE(s->list()->records().size(), 1);
        QVERIFY(!s->sections().isEmpty());
        for (RecordListView* section : s->sections())
            QVERIFY(section->isHidden());
        const qint64 firstGroup = s->sections().first()->record(0).value("category_id").toInteger();
        s->toggleSection(firstGroup);
        QVERIFY(!s->sections().first()->isHidden());
        // The dollar-priced service is left out of the rand figures.
        QCOMPARE(s->figure("Total Value").replace(QChar(0xA0), ' '), QString("R 6 700,00"));
        QCOMPARE(s->figure("Average").replace(QChar(0xA0), ' '), QString("R 2 233,33"));
        QCOMPARE(s->tabs()->tabText(0), QString("All (4)"));
        QVERIFY(s->tabs()->tabText(s->tabs()->count() - 1).startsWith("Uncategorised (1)"));
        save(&w, "catalogue-1366");

        s->search()->setText("con-01"); // by SKU
        QCOMPARE(shownCount(), 1);
        s->search()->setText("accounting"); // by group name
        QCOMPARE(shownCount(), 1);
        s->search()->setText("nothing like it");
        QCOMPARE(s->list()->stateText(), QString("No services found"));
        s->search()->clear();

        // A new service in a group made on the spot, by name.
        ServiceDialog* d = s->openAddService();
        QVERIFY(!d->saveButton()->isEnabled());
        d->nameField()->setText("Brand workshop");
        d->priceField()->setText("4 800,00");
        d->billingChoice()->setCurrentIndex(1);
        save(d, "service-dialog");
        d->createGroup("Training", "Workshops and courses");
        QTRY_COMPARE(d->groupChoice()->currentText(), QString("Training"));
        d->save();
        QTRY_VERIFY(s->subtitle().startsWith("5 services"));
        QTRY_COMPARE(s->groups().size(), 4);
        QJsonObject made;
        for (const QJsonValue& p : products())
            if (p.toObject().value("name").toString() == "Brand workshop") made = p.toObject();
        QCOMPARE(made.value("category_name").toString(), QString("Training"));
        QCOMPARE(made.value("billing_period").toString(), QString("monthly"));
        QCOMPARE(made.value("unit_price").toString(), QString("4800.00"));

        // Archive flips the row on the service and on screen.
        bool answered = false;
        s->toggleActive(made, [&](const QString& error) {
            QVERIFY(error.isEmpty());
            answered = true;
        });
        QTRY_VERIFY(answered);
        for (const QJsonValue& p : products())
            if (p.toObject().value("id") == made.value("id"))
                QCOMPARE(p.toObject().value("is_active").toInt(), 0);

        // The dialog closes itself (and goes) a moment after it saved.
        QPointer<CategoryDialog> c = s->openAddCategory();
        c->setName("Support");
        save(c, "category-dialog");
        c->save();
        QTRY_COMPARE(s->groups().size(), 5);
        QTRY_VERIFY(!c || !c->isVisible());

        w.resize(820, 900);
        s->tabs()->setCurrentIndex(1);
        save(&w, "catalogue-narrow");
        app.window().context().appearance->setTheme("dark");
        w.resize(1366, 768);
        save(&w, "catalogue-1366-dark");
    }

    void tax_rates_create_edit_and_refusals() {
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        AppWindow& w = app.open("/billing/tax");
        w.resize(1366, 768);
        QVERIFY(app.waitSettled());
        auto* s = screen<TaxRatesScreen>(app);
        QCOMPARE(s->list()->records().size(), 2);
        QCOMPARE(s->list()->model()->text(0, 2), QString("15.0%"));
        QCOMPARE(s->list()->model()->text(0, 3), QString("Yes"));
        save(&w, "tax-rates-1366");

        TaxRateDialog* d = s->openCreate();
        d->save();
        QCOMPARE(d->error(), QString("Name and percentage are required"));
        d->fill("Standard VAT", "vat", "15", false);
        save(d, "tax-rate-dialog");
        d->save();
        QTRY_COMPARE(d->error(), QString("Code already exists"));
        d->fill("Export", "EXP", "0", true);
        d->save();
        QTRY_COMPARE(s->banners()->success(), QString("Tax rate created successfully"));
        QTRY_COMPARE(s->list()->records().size(), 3);

        // An edit without changes sends nothing and succeeds.
        TaxRateDialog* e = s->openEdit(s->list()->record(0));
        e->save();
        QTRY_COMPARE(s->banners()->success(), QString("Tax rate updated successfully"));
        s->search()->setText("zr");
        QCOMPARE(s->list()->records().size(), 1);
        s->search()->setText("GST");
        QCOMPARE(s->list()->stateText(), QString("No rates found."));
        s->search()->clear();
        w.resize(820, 900);
        save(&w, "tax-rates-narrow");
    }
};

QTEST_MAIN(CatalogueScreensTest)
#include "test_catalogue_screens.moc"
