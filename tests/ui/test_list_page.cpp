// The list page as a user meets it: typing waits for a pause before asking
// again, a filter asks at once, a change of portfolio loads page 1 again, and a
// failed load shows the error with "Retry" instead of an empty list.
#include "core/CredentialVault.h"
#include "core/LocalStore.h"
#include "service/ServiceClient.h"
#include "session/AuthSession.h"
#include "ui/ListPage.h"
#include "ui/RecordListView.h"
#include "ui/StateView.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {
Reply rows(const QStringList& names) {
    Reply r;
    r.ok = true;
    QJsonArray list;
    for (const QString& n : names)
        list.append(QJsonObject{{"id", n}, {"name", n}});
    r.payload = {{"invoices", list}};
    return r;
}

// Answers every ask with the next queued reply, and remembers what was asked.
struct ScriptedSource {
    QList<ListQuery> asked;
    QList<Reply> replies;
    ListPage::Fetch fetch() {
        return [this](const ListQuery& q, QObject*, ReplyCallback done) {
            asked << q;
            done(replies.isEmpty() ? rows({}) : replies.takeFirst());
        };
    }
};
} // namespace

class ListPageTest : public QObject {
    Q_OBJECT
private slots:
    void searchWaitsForAPauseAndFiltersAskAtOnce() {
        ScriptedSource source;
        ListPage page("Invoices", {RecordColumn::of("Name", "name")}, nullptr);
        page.addFilter({"status", "Status", {{"", "All statuses"}, {"paid", "Paid"}}});
        page.setSource(source.fetch(), {"invoices"});
        page.restart();
        QCOMPARE(source.asked.size(), 1);

        QTest::keyClicks(page.searchBox(), "Mthe");
        QCOMPARE(source.asked.size(), 1); // nothing yet: the user is still typing
        QTRY_COMPARE_WITH_TIMEOUT(source.asked.size(), 2, 2000);
        QCOMPARE(source.asked.last().search, QString("Mthe"));

        page.setFilter("status", "paid");
        QCOMPARE(source.asked.size(), 3);
        QCOMPARE(source.asked.last().filters.value("status"), QString("paid"));
        QCOMPARE(source.asked.last().page, 1);
        QCOMPARE(source.asked.last().toUrlQuery().toString(),
                 QString("search=Mthe&status=paid&page=1&limit=20"));
        QCOMPARE(page.list()->stateText(), QString("No matches")); // not the first-use guide
    }

    void aFailedLoadShowsTheErrorAndRetryLoadsAgain() {
        ScriptedSource source;
        Reply failed;
        failed.error = "Could not reach the server";
        source.replies = {failed, rows({"Mthembu Plumbing (Pty) Ltd"})};
        ListPage page("Invoices", {RecordColumn::of("Name", "name")}, nullptr);
        page.setEmptyText("No invoices yet", "Create your first invoice.", "Create invoice");
        page.setSource(source.fetch(), {"invoices"});
        page.restart();
        QVERIFY(page.list()->hasFailed());
        QVERIFY(page.list()->state()->isError());
        QCOMPARE(page.list()->state()->message(), QString("Could not reach the server"));
        QCOMPARE(page.list()->records().size(), 0);

        auto* retry = page.list()->state()->findChild<QPushButton*>("retry");
        QVERIFY(retry);
        retry->click();
        QCOMPARE(source.asked.size(), 2);
        QVERIFY(!page.list()->hasFailed());
        QCOMPARE(page.list()->record(0).value("name").toString(), QString("Mthembu Plumbing (Pty) Ltd"));
    }

    void aChangeOfPortfolioLoadsPageOneAgain() {
        QTemporaryDir home;
        LocalStore store(memoryVault(), home.filePath("norvy.ini"));
        WindowStore window;
        ServiceClient client(store);
        AuthSession session(client, store, window);
        ScriptedSource source;
        ListPage page("Invoices", {RecordColumn::of("Name", "name")}, &session);
        page.setSource(source.fetch(), {"invoices"});
        page.restart();
        session.switchPortfolio({{"id", 7}, {"name", "Karoo Spaza"}});
        QCOMPARE(source.asked.size(), 2);
        QCOMPARE(source.asked.last().page, 1);
        session.switchPortfolio({{"id", 7}, {"name", "Karoo Spaza"}}); // the same one: no reload
        QCOMPARE(source.asked.size(), 2);
    }
};

QTEST_MAIN(ListPageTest)
#include "test_list_page.moc"
