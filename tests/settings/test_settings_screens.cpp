// The settings screen against the real service: the tab from the query, labelled rows, a value
// saved typed, a refused value shown beside its field, the export file and an import refused
// whole with its keys named.
#include "AppHarness.h"
#include "ScreenSteps.h"
#include "ServerFixture.h"
#include "app/AppWindow.h"
#include "nav/Router.h"
#include "settings/ProfileScreen.h"
#include "settings/SettingsForm.h"
#include "settings/SettingsScreen.h"
#include "ui/Appearance.h"
#include "ui/Notices.h"
#include "ui/StatusBanners.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTemporaryDir>
#include <QtTest>

using namespace steps;

class SettingsScreensTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    QJsonObject owner;
    QString token;
    qint64 pid = 0;

    QJsonObject stored(const QString& category) {
        return server
            .call("GET", QStringLiteral("/portfolios/%1/settings/%2").arg(pid).arg(category), {}, token)
            .body.value("data")
            .toObject()
            .value("settings")
            .toObject();
    }
    SettingsScreen* openAt(AppHarness& app, const QString& path) {
        app.storeSession(owner);
        app.open(path);
        [&] { QVERIFY(app.waitSettled()); }();
        return screen<SettingsScreen>(app);
    }
    static QString notice(AppHarness& app) { return app.window().context().notices->titledText(); }

private slots:
    void initTestCase() {
        QVERIFY(server.start());
        owner = server.registerUser("owner@mthembu.co.za", "Str0ng!pass", "Sizwe", "Mthembu");
        token = tokenOf(owner);
        pid = owner.value("portfolio").toObject().value("id").toInteger();
    }

    void theTabFollowsTheQuery_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("tab");
        QTest::newRow("payroll") << "/settings?tab=payroll"
                                 << "payroll";
        QTest::newRow("no such tab") << "/settings?tab=gossip"
                                     << "company";
        QTest::newRow("none") << "/settings"
                              << "company";
    }
    void theTabFollowsTheQuery() {
        QFETCH(QString, path);
        QFETCH(QString, tab);
        AppHarness app(server.baseUrl());
        SettingsScreen* s = openAt(app, path);
        QVERIFY(s);
        QCOMPARE(s->currentTab(), tab);
        // Choosing a tab writes it into the location.
        s->findChild<QTabBar*>("settingsTabs")->setCurrentIndex(1);
        QCOMPARE(app.window().context().router->current().queryValue("tab"), "invoice");
        QVERIFY(app.waitSettled());
        QCOMPARE(screen<SettingsScreen>(app)->currentTab(), "invoice");
    }

    void aValueIsSavedTypedAndARefusalShowsBesideItsField() {
        AppHarness app(server.baseUrl());
        SettingsScreen* s = openAt(app, "/settings?tab=invoice");
        QVERIFY(waitFor([&] { return s->findChild<QSpinBox*>("setting-payment_terms_days"); }));
        bool labelled = false;
        for (QLabel* l : s->form()->findChildren<QLabel*>())
            labelled |= l->text().startsWith("Payment terms (days)");
        QVERIFY(labelled); // the service's label, not the key
        s->findChild<QSpinBox*>("setting-payment_terms_days")->setValue(14);
        s->findChild<QCheckBox*>("setting-reminders_enabled")
            ->setChecked(true); // off until a portfolio turns them on
        s->save();
        QVERIFY(waitFor([&] { return notice(app).contains("Invoice updated successfully."); }));
        QCOMPARE(stored("invoice").value("payment_terms_days").toInteger(), 14);
        QCOMPARE(stored("invoice").value("reminders_enabled"), QJsonValue(true));
        save(s, "settings-invoice");

        s->findChild<QLineEdit*>("setting-invoice_prefix")->setText("INV 2027!");
        s->save();
        QVERIFY(waitFor([&] { return notice(app).contains("Save failed"); }));
        bool shown = false;
        for (QLabel* l : s->form()->findChildren<QLabel*>("fieldError"))
            shown |= l->isVisible() && l->text().contains("letters, digits or dashes");
        QVERIFY(shown);
        QCOMPARE(stored("invoice").value("invoice_prefix").toString(), "INV");
    }

    void exportAndARefusedImport() {
        AppHarness app(server.baseUrl());
        SettingsScreen* s = openAt(app, "/settings?tab=tax");
        QCOMPARE(SettingsScreen::exportFileName(12), "portfolio-12-settings.json");
        QTemporaryDir dir;
        const QString file = dir.filePath(SettingsScreen::exportFileName(pid));
        s->exportTo(file);
        QVERIFY(waitFor([&] { return notice(app).contains("Settings JSON downloaded."); }));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        QVERIFY(text.contains("\n  \"settings\""));
        QJsonObject doc = QJsonDocument::fromJson(text).object();
        QJsonObject groups = doc.value("settings").toObject();
        QJsonObject tax = groups.value("tax").toObject();
        tax.insert("vat_number", "12345");
        groups.insert("tax", tax);
        doc.insert("settings", groups);
        const QString bad = dir.filePath("bad.json");
        QFile out(bad);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(QJsonDocument(doc).toJson());
        out.close();
        s->importFrom(bad);
        QVERIFY(waitFor([&] { return notice(app).contains("Import failed"); }));
        QVERIFY2(notice(app).contains("tax.vat_number"), qPrintable(notice(app)));
        QCOMPARE(stored("tax").value("vat_number").toString(), "");
        QVERIFY(waitFor([&] { return notice(app).isEmpty(); }));
        s->importFrom(file);
        QString seen;
        QVERIFY(waitFor([&] { return !(seen = notice(app)).isEmpty(); }));
        QVERIFY2(seen.contains("Settings imported successfully."), qPrintable(seen));
    }

    void theProfileSavesAndOffersInstalledFontsOnly() {
        AppHarness app(server.baseUrl());
        app.storeSession(owner);
        app.open("/settings/profile");
        QVERIFY(app.waitSettled());
        auto* p = screen<ProfileScreen>(app);
        QVERIFY(p);
        QCOMPARE(p->initial(), "S");
        type(p, "lastName", "Mthembu-Dube");
        type(p, "phone", "+27 82 555 0101");
        p->save();
        QVERIFY(waitFor([&] {
            return p->findChild<StatusBanners*>()->findChild<QLabel*>() &&
                   server.call("GET", "/auth/profile", {}, token).raw.contains("Mthembu-Dube");
        }));
        // A PDF is no picture: refused before anything is sent.
        QTemporaryDir dir;
        QFile pdf(dir.filePath("cv.pdf"));
        QVERIFY(pdf.open(QIODevice::WriteOnly));
        pdf.write("%PDF-1.4\n");
        pdf.close();
        p->usePicture(pdf.fileName());
        bool told = false;
        for (QLabel* l : p->findChildren<QLabel*>())
            told |= l->isVisible() && l->text().contains("Please select an image file");
        QVERIFY(told);
        // Only fonts on this computer are offered (the default first), and a choice applies at once.
        const QList<FontOption> offered = ProfileScreen::installedFonts();
        QCOMPARE(offered.first().id, Appearance::fontOptions().first().id);
        for (const FontOption& f : offered.mid(1))
            QVERIFY2(QFontDatabase::families().contains(f.families.first()), qPrintable(f.label));
        auto* fonts = p->findChild<QComboBox*>("globalFont");
        QCOMPARE(fonts->count(), offered.size());
        if (offered.size() > 1) {
            p->chooseFont(offered.last().id);
            QCOMPARE(app.window().context().appearance->fontPreference(), offered.last().id);
            QVERIFY(p->findChild<QPushButton*>("resetFont")->isEnabled());
        }
        save(p, "profile");
    }

    void aFailedLoadShowsTheErrorAndRetry() {
        AppHarness app(server.baseUrl());
        app.storeSession(owner);
        server.stop();
        app.open("/settings");
        QVERIFY(app.waitSettled());
        auto* s = screen<SettingsScreen>(app);
        QVERIFY(
            waitFor([&] { return buttonWithText(s, "Retry") && buttonWithText(s, "Retry")->isVisible(); }));
        QVERIFY(!s->form()->isVisible());
        QVERIFY(!s->findChild<QPushButton*>("saveButton")->isEnabled());
    }
};

QTEST_MAIN(SettingsScreensTest)
#include "test_settings_screens.moc"
