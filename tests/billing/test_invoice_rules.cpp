// The invoice screens' own rules, without a window: the status a reader sees,
// the edit form's arithmetic, the due-date rule and the delete confirmation.
#include "billing/InvoiceRules.h"
#include "billing/LineItems.h"

#include <QtTest>

// Lines as typed: description, quantity, unit price.
using Lines = QList<QStringList>;
Q_DECLARE_METATYPE(Lines)

class InvoiceRulesTest : public QObject {
    Q_OBJECT
private slots:
    void shownStatus_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("shown");
        QTest::newRow("sent, due yesterday") << "sent"
                                             << "2026-06-14"
                                             << "overdue";
        QTest::newRow("sent, due today is not late yet") << "sent"
                                                         << "2026-06-15"
                                                         << "sent";
        QTest::newRow("draft, past due: nobody owes it yet") << "draft"
                                                             << "2026-01-01"
                                                             << "draft";
        QTest::newRow("paid, past due") << "paid"
                                        << "2026-01-01"
                                        << "paid";
        QTest::newRow("any case") << "PAID"
                                  << ""
                                  << "paid";
        QTest::newRow("no due date counts as long past") << "pending"
                                                         << ""
                                                         << "overdue";
        QTest::newRow("unreadable due date") << "sent"
                                             << "soon"
                                             << "overdue";
        QTest::newRow("pending, due later") << "Pending"
                                            << "2026-07-01"
                                            << "pending";
    }
    void partPayments_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("due");
        QTest::addColumn<QString>("paid");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("balance");
        QTest::newRow("R 5 000 of R 10 064,23 in") << "sent"
                                                   << "2026-07-01"
                                                   << "5000.00"
                                                   << "partially_paid"
                                                   << "5064.23";
        QTest::newRow("part-paid and late is overdue") << "sent"
                                                       << "2026-06-01"
                                                       << "5000.00"
                                                       << "overdue"
                                                       << "5064.23";
        QTest::newRow("all received is paid, whatever the status") << "sent"
                                                                   << "2026-06-01"
                                                                   << "10064.23"
                                                                   << "paid"
                                                                   << "0.00";
        QTest::newRow("nothing received") << "pending"
                                          << "2026-07-01"
                                          << "0"
                                          << "pending"
                                          << "10064.23";
    }
    void partPayments() {
        QFETCH(QString, status);
        QFETCH(QString, due);
        QFETCH(QString, paid);
        const QJsonObject invoice{
            {"status", status}, {"due_date", due}, {"total_amount", "10064.23"}, {"amount_paid", paid}};
        QTEST(invoice_rules::shownStatus(invoice, QDate(2026, 6, 15)), "shown");
        QTEST(invoice_rules::balanceDue(invoice).plain(), "balance");
    }

    void shownStatus() {
        QFETCH(QString, status);
        QFETCH(QString, due);
        QTEST(invoice_rules::shownStatus({{"status", status}, {"due_date", due}}, QDate(2026, 6, 15)),
              "shown");
    }

    void editTotals_data() {
        QTest::addColumn<Lines>("lines");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("discount");
        QTest::addColumn<QString>("firstLine");
        QTest::addColumn<QString>("subtotal");
        QTest::addColumn<QString>("tax");
        QTest::addColumn<QString>("total");
        QTest::newRow("0.125 goes up") << Lines{{"Item", "0.125", "1.00"}} << "0"
                                       << "0"
                                       << "0.13"
                                       << "0.13"
                                       << "0.00"
                                       << "0.13";
        QTest::newRow("2 x 10.125 as 10.125 x 2") << Lines{{"Item", "10.125", "2"}} << "0"
                                                  << "0"
                                                  << "20.25"
                                                  << "20.25"
                                                  << "0.00"
                                                  << "20.25";
        QTest::newRow("typed with a comma and blanks") << Lines{{"Consulting", "1,5", "1 200,00"}} << "15"
                                                       << "0"
                                                       << "1800.00"
                                                       << "1800.00"
                                                       << "270.00"
                                                       << "2070.00";
        QTest::newRow("unreadable is zero") << Lines{{"A", "x", "10"}, {"B", "1", "abc"}} << "?"
                                            << "!"
                                            << "0.00"
                                            << "0.00"
                                            << "0.00"
                                            << "0.00";
        QTest::newRow("a line without description has a total but does not count")
            << Lines{{"", "1", "50"}, {"Paint", "2", "100"}} << "15"
            << "0"
            << "50.00"
            << "200.00"
            << "30.00"
            << "230.00";
        QTest::newRow("discount larger than the total") << Lines{{"Item", "1", "100"}} << "15"
                                                        << "500"
                                                        << "100.00"
                                                        << "100.00"
                                                        << "0.00"
                                                        << "-400.00";
        QTest::newRow("VAT on the discounted value") << Lines{{"Item", "1", "1 000"}} << "15"
                                                     << "100"
                                                     << "1000.00"
                                                     << "1000.00"
                                                     << "135.00"
                                                     << "1035.00";
        QTest::newRow("tax rounded on the subtotal, not per line")
            << Lines{{"A", "1", "0.10"}, {"B", "1", "0.10"}, {"C", "1", "0.10"}} << "15"
            << "0"
            << "0.10"
            << "0.30"
            << "0.05"
            << "0.35";
    }
    void editTotals() {
        QFETCH(Lines, lines);
        QFETCH(QString, rate);
        QFETCH(QString, discount);
        using namespace line_items;
        QList<LineItem> items;
        for (const QStringList& l : lines)
            items << LineItem{l[0], quantityFrom(l[1], Reading::DecimalQuantities),
                              unitPriceFrom(l[2], Reading::DecimalQuantities).value_or(Decimal{})};
        const Totals t =
            totals(items, rateFrom(rate).value_or(Decimal{}), Money::parse(discount).value_or(Money()));
        QTEST(total(items.first()).plain(), "firstLine");
        QTEST(t.subtotal.plain(), "subtotal");
        QTEST(t.tax.plain(), "tax");
        QTEST(t.total.plain(), "total");
    }

    // What the field shows is what en-ZA writes; a rate that cannot be read is refused, never 0.
    void fieldsInEnZa() {
        using namespace line_items;
        QCOMPARE(priceText(*unitPriceFrom("0,125", Reading::DecimalQuantities)), "0,125");
        QCOMPARE(priceText(*unitPriceFrom("1 200", Reading::DecimalQuantities)), "1200,00");
        QCOMPARE(quantityText(Decimal{15, 1}), "1,5");
        QCOMPARE(rateFrom("14,5 %")->plain(), "14.5");
        QCOMPARE(rateFrom("")->plain(), "0");
        for (const char* unreadable : {"abc", "15%%", "101", "-1"})
            QVERIFY2(!rateFrom(unreadable), unreadable);
    }

    void dueDateFollowsTheIssueDate() {
        using invoice_rules::dueAfterIssueChange;
        QCOMPARE(dueAfterIssueChange(QDate(2026, 3, 1), QDate(2026, 3, 31)), QDate(2026, 3, 31));
        QCOMPARE(dueAfterIssueChange(QDate(2026, 3, 1), QDate(2026, 2, 27)), QDate(2026, 3, 8));
        QCOMPARE(dueAfterIssueChange(QDate(2026, 12, 28), QDate()), QDate(2027, 1, 4));
    }

    void deleteConfirmation() {
        QVERIFY(invoice_rules::deleteConfirmed("  DELETE "));
        QVERIFY(invoice_rules::deleteConfirmed("delete"));
        QVERIFY(!invoice_rules::deleteConfirmed("deleted"));
        QVERIFY(!invoice_rules::deleteConfirmed(""));
    }

    void showingText() {
        QCOMPARE(invoice_rules::showingText(1, 8, 0), "Showing 0-0 of 0 invoices");
        QCOMPARE(invoice_rules::showingText(3, 8, 21), "Showing 17-21 of 21 invoices");
        QCOMPARE(invoice_rules::showingText(1, 8, 1), "Showing 1-1 of 1 invoice");
    }
};

QTEST_GUILESS_MAIN(InvoiceRulesTest)
#include "test_invoice_rules.moc"
