// The journal as a user meets posted entries: each names its source, opens its document and is
// refused edits with the reason; the document posting switch shows what it would post first.
#include "AppHarness.h"
#include "ScreenSteps.h"
#include "ServerFixture.h"
#include "app/AppWindow.h"
#include "bookkeeping/TransactionsScreen.h"
#include "nav/Router.h"
#include "ui/ConfirmDialog.h"
#include "ui/RecordListView.h"
#include "ui/RecordTableModel.h"
#include "ui/StatusBanners.h"

#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace steps;

class LedgerPostingScreensTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    QJsonObject me;
    QString token;
    qint64 pid = 0, client = 0, invoice = 0;

    QString path(const QString& tail) const { return QStringLiteral("/portfolios/%1%2").arg(pid).arg(tail); }
    bool postingOn() {
        return server.call("GET", path("/bookkeeping/posting"), {}, token)
            .body.value("data")
            .toObject()
            .value("setting")
            .toObject()
            .value("enabled")
            .toBool();
    }
    qint64 issue(const QString& price) {
        return server
            .call("POST", path("/invoices"),
                  {{"client_id", client},
                   {"status", "sent"},
                   {"tax_rate", 15},
                   {"issue_date", day(-3)},
                   {"items", QJsonArray{QJsonObject{
                                 {"description", "Geyser"}, {"quantity", 1}, {"unit_price", price}}}}},
                  token)
            .body.value("data")
            .toObject()
            .value("invoice")
            .toObject()
            .value("id")
            .toInteger();
    }
    static ConfirmDialog* openDialog(QWidget* root) {
        ConfirmDialog* dialog = nullptr;
        waitFor([&] { return (dialog = root->findChild<ConfirmDialog*>()) != nullptr; });
        return dialog;
    }
    static bool says(QWidget* dialog, const QString& text) {
        for (const QLabel* l : dialog->findChildren<QLabel*>())
            if (l->text().contains(text)) return true;
        return false;
    }

private slots:
    void initTestCase() {
        QVERIFY(server.start());
        me = server.registerUser("books@mthembu-plumbing.co.za", "Str0ng!pass", "Thandi", "Mthembu");
        token = tokenOf(me);
        pid = me.value("portfolio").toObject().value("id").toInteger();
        client = addClient(server, token, pid, "Sipho", "Dlamini", "Dlamini Builders");
        invoice = issue("1000.00");
        QVERIFY(invoice > 0);
    }

    void aPostedEntryOpensItsInvoiceAndIsNotEditedHere() {
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        AppWindow& w = app.open("/bookkeeping/transactions");
        QVERIFY(app.waitSettled());
        auto* list = screen<TransactionsScreen>(app);
        QTRY_COMPARE(list->rows().size(), 1);
        const QJsonObject row = list->rows().first().toObject();
        const int status = list->list()->model()->columnCount() - 2; // before the actions
        QCOMPARE(list->list()->model()->text(0, status), QString("posted · invoice"));
        w.resize(1366, 768);
        save(&w, "journal-with-postings");
        emit list->list()->actionTriggered(1, row); // delete
        QVERIFY(list->banners()->error().contains("changes only through the invoice"));
        QVERIFY(!list->findChild<ConfirmDialog*>());
        emit list->list()->actionTriggered(0, row); // edit opens the invoice instead
        QTRY_COMPARE(w.context().router->current().path, QStringLiteral("/invoice/%1").arg(invoice));
    }

    void theSwitchShowsWhatItWillPostAndAsks() {
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        app.open("/bookkeeping/transactions");
        QVERIFY(app.waitSettled());
        auto* list = screen<TransactionsScreen>(app);
        auto* button = list->findChild<QPushButton*>("documentPosting");
        QVERIFY(button);
        button->click();
        ConfirmDialog* off = openDialog(list);
        QVERIFY(off && says(off, "no longer post"));
        off->confirmButton()->click();
        QTRY_VERIFY(!postingOn());
        QTRY_VERIFY(!list->findChild<ConfirmDialog*>());
        QVERIFY(issue("2000.00") > 0);

        button->click();
        ConfirmDialog* on = openDialog(list);
        QVERIFY(on);
        QTRY_VERIFY(says(on, "1 invoice: R\u00a02\u00a0300,00")); // the one made while off
        save(on, "posting-switch");
        on->confirmButton()->click();
        QTRY_VERIFY(postingOn());
        QTRY_VERIFY(list->banners()->success().contains("now post"));
    }
};

QTEST_MAIN(LedgerPostingScreensTest)
#include "test_ledger_posting_screens.moc"
