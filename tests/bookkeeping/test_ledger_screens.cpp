// The bookkeeping screens driven as a user would, against the real service.
#include "AppHarness.h"
#include "ServerFixture.h"
#include "app/ScreenHost.h"
#include "app/StatusBanners.h"
#include "bookkeeping/BatchTransactionsScreen.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

class LedgerScreensTest : public QObject {
    Q_OBJECT
    ServerFixture server;
    QJsonObject me;
    QString token, base;
    QHash<QString, qint64> ids;

    template <typename T>
    T* screen(AppHarness& app) {
        return qobject_cast<T*>(app.window().host()->currentScreen());
    }
    QJsonArray transactions() {
        return server.call("GET", base + "/transactions?per_page=all", {}, token).body.value("data").toObject().value("transactions").toArray();
    }
    // The grid rebuilds its cells; the cells it replaced go at the next event loop turn.
    static void settle() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    static void type(QWidget* root, const QString& name, const QString& text) {
        settle();
        auto* edit = root->findChild<QLineEdit*>(name);
        QVERIFY2(edit, qPrintable(name));
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    static void choose(QWidget* root, const QString& name, const QString& text) {
        settle();
        auto* box = root->findChild<QComboBox*>(name);
        QVERIFY2(box, qPrintable(name));
        const int at = box->findText(text);
        QVERIFY2(at >= 0, qPrintable(name + ": " + text));
        box->setCurrentIndex(at);
        emit box->activated(at);
    }

private slots:
    void initTestCase() {
        QVERIFY(server.start());
        me = server.registerUser("books@example.co.za", "Str0ng!pass", "Nomsa", "Dlamini");
        token = me.value("tokens").toObject().value("access_token").toString();
        base = QStringLiteral("/portfolios/%1/bookkeeping").arg(me.value("portfolio").toObject().value("id").toInteger());
        const QList<std::tuple<QString, QString, QString>> chart = {{"1100", "Bank Account", "asset"},   {"1101", "Petty Cash", "asset"},
                                                                  {"4114", "Sales Revenue", "revenue"}, {"6118", "Rent Expense", "expense"},
                                                                  {"6122", "Marketing Expense", "expense"}};
        for (const auto& [code, name, kind] : chart)
            ids.insert(name, server.call("POST", base + "/accounts", {{"account_code", code}, {"account_name", name}, {"account_type", kind}}, token)
                                 .body.value("data").toObject().value("account").toObject().value("id").toInteger());
    }

    void gridPostsPlainLanguageRows() {
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        app.open("/bookkeeping/transactions/batch");
        QVERIFY(app.waitSettled());
        auto* grid = screen<BatchTransactionsScreen>(app);
        QVERIFY(grid);
        grid->addRow();
        grid->addRow();
        type(grid, "description-0", "Rent March");
        type(grid, "amount-0", "100,00");
        choose(grid, "from-0", "Bank Account");
        choose(grid, "category-0", "Rent Expense");
        type(grid, "description-1", "Cash sale");
        choose(grid, "type-1", "Income");
        type(grid, "amount-1", "1 150,00");
        choose(grid, "to-1", "Bank Account");
        choose(grid, "category-1", "Sales Revenue");
        type(grid, "description-2", "Float top-up");
        choose(grid, "type-2", "Transfer");
        type(grid, "amount-2", "250");
        choose(grid, "from-2", "Bank Account");
        // the "To" list leaves out the account chosen as "From"
        settle();
        QCOMPARE(grid->findChild<QComboBox*>("to-2")->findText("Bank Account"), -1);
        QCOMPARE(grid->findChild<QLabel*>("batchTotal")->text(), QString("Total  1500.00"));

        grid->submitAll(); // the transfer has no "To": nothing is sent
        QCOMPARE(grid->banners()->error(), QString("Fix validation errors before submitting"));
        QCOMPARE(grid->rows()[2].error, QString("Need distinct from/to accounts"));
        QCOMPARE(transactions().size(), 0);

        choose(grid, "to-2", "Petty Cash");
        grid->submitAll();
        QTRY_VERIFY(!grid->isSubmitting());
        QCOMPARE(grid->banners()->success(), QString("Submitted 3/3 transactions successfully"));
        QCOMPARE(grid->rows().size(), 1); // successes cleared, one fresh row left
        const QJsonArray posted = transactions();
        QCOMPARE(posted.size(), 3);
        for (const QJsonValue& v : posted) {
            const QJsonObject t = v.toObject();
            const QJsonArray lines = t.value("lines").toArray();
            QCOMPARE(t.value("status").toString(), QString("allocated"));
            const QString debit = lines[0].toObject().value("account_name").toString(), credit = lines[1].toObject().value("account_name").toString();
            if (t.value("description") == "Rent March") {
                QCOMPARE(debit, QString("Rent Expense"));
                QCOMPARE(credit, QString("Bank Account"));
                QCOMPARE(lines[0].toObject().value("debit_amount").toDouble(), 100.0);
            } else if (t.value("description") == "Cash sale") {
                QCOMPARE(debit, QString("Bank Account"));
                QCOMPARE(credit, QString("Sales Revenue"));
                QCOMPARE(lines[1].toObject().value("credit_amount").toDouble(), 1150.0);
            } else {
                QCOMPARE(debit, QString("Petty Cash"));
                QCOMPARE(credit, QString("Bank Account"));
            }
        }
    }

    // The service refuses one row (its account was deactivated meanwhile): that
    // row shows why, the others stay ready, and nothing of the batch is posted.
    void refusedRowLeavesNothingPosted() {
        AppHarness app(server.baseUrl());
        app.storeSession(me);
        app.open("/bookkeeping/transactions/batch");
        QVERIFY(app.waitSettled());
        auto* grid = screen<BatchTransactionsScreen>(app);
        grid->autoClear()->setChecked(false);
        grid->addRow();
        type(grid, "description-0", "Rent April");
        type(grid, "amount-0", "9500");
        choose(grid, "from-0", "Bank Account");
        choose(grid, "category-0", "Rent Expense");
        type(grid, "description-1", "Flyers");
        type(grid, "amount-1", "420,50");
        choose(grid, "from-1", "Bank Account");
        choose(grid, "category-1", "Marketing Expense");
        QCOMPARE(server.call("PATCH", base + QStringLiteral("/accounts/%1").arg(ids["Marketing Expense"]), {{"is_active", false}}, token).status, 200);
        const int before = transactions().size();
        grid->submitAll();
        QTRY_VERIFY(!grid->isSubmitting());
        QCOMPARE(transactions().size(), before);
        QCOMPARE(grid->rows()[0].status, QString("idle"));
        QCOMPARE(grid->rows()[1].status, QString("error"));
        QCOMPARE(grid->rows()[1].error, QString("The account is inactive."));
        QVERIFY(grid->banners()->error().contains("Nothing was posted"));
        // reactivated, the same grid posts both once
        QCOMPARE(server.call("PATCH", base + QStringLiteral("/accounts/%1").arg(ids["Marketing Expense"]), {{"is_active", true}}, token).status, 200);
        grid->submitAll();
        QTRY_VERIFY(!grid->isSubmitting());
        QCOMPARE(transactions().size(), before + 2);
        grid->submitAll(); // nothing left to send: no second copy
        QTRY_VERIFY(!grid->isSubmitting());
        QCOMPARE(transactions().size(), before + 2);
    }
};

QTEST_MAIN(LedgerScreensTest)
#include "test_ledger_screens.moc"
