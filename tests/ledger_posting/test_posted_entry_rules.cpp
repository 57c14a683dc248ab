// Where a journal entry comes from and where it opens, and the switch's preview in words.
#include "bookkeeping/PostedEntry.h"

#include <QJsonArray>
#include <QtTest>

class PostedEntryRulesTest : public QObject {
    Q_OBJECT
private slots:
    void sources_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("path");
        QTest::newRow("an invoice") << "invoice"
                                    << "issue"
                                    << "Invoice"
                                    << "/invoice/42";
        QTest::newRow("a payment opens its invoice") << "invoice"
                                                     << "payment:7"
                                                     << "Invoice"
                                                     << "/invoice/42";
        QTest::newRow("client credit") << "client"
                                       << "credit:3"
                                       << "Client credit"
                                       << "/clients/42";
        QTest::newRow("a payroll run") << "payroll_run"
                                       << "accrual"
                                       << "Payroll run"
                                       << "/payroll/runs";
        QTest::newRow("a credit note has no screen here") << "credit_note"
                                                          << "issue"
                                                          << "Credit note"
                                                          << "";
        // a hand-made entry that names a source is still the journal's own
        QTest::newRow("by hand") << "invoice"
                                 << ""
                                 << "Manual"
                                 << "";
    }
    void sources() {
        QFETCH(QString, type);
        QFETCH(QString, kind);
        QFETCH(QString, text);
        QFETCH(QString, path);
        const QJsonObject entry{{"source_type", type}, {"source_id", "42"}, {"posting_kind", kind}};
        QCOMPARE(posted_entry::isPosted(entry), !kind.isEmpty());
        QCOMPARE(posted_entry::sourceText(entry), text);
        QCOMPARE(posted_entry::sourcePath(entry), path);
    }

    void previewInWords() {
        const QJsonObject preview{
            {"documents", QJsonArray{QJsonObject{{"kind", "invoice"}, {"count", 2}, {"amount", 16675.0}},
                                     QJsonObject{{"kind", "payment"}, {"count", 1}, {"amount", "6000.00"}}}},
            {"skipped", QJsonArray{QJsonObject{{"kind", "invoice"},
                                               {"reference", "INV-00003"},
                                               {"date", "2024-06-02"},
                                               {"reason", "The period is locked."}}}}};
        QCOMPARE(posted_entry::previewText(preview),
                 QString("2 invoices: R\u00a016\u00a0675,00\n1 payment: "
                         "R\u00a06\u00a0000,00\nLeft out: invoice INV-00003 "
                         "(2024-06-02): The period is locked."));
        QCOMPARE(posted_entry::previewText({}), QString("Nothing to post yet."));
    }
};

QTEST_GUILESS_MAIN(PostedEntryRulesTest)
#include "test_posted_entry_rules.moc"
