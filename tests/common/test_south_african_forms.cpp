// The South African forms every screen and the service read alike: the VAT number, the phone
// number's one shown form and the postal code.
#include "Rules.h"

#include <QtTest>

// Holds the shared rules for phone numbers, VAT numbers and postal codes to fixed examples. The
// first two are table-driven: each _data() slot supplies the rows and the slot of the same name
// runs once per row. A phone number that cannot be recognised comes back as typed, whereas a bad
// VAT number is refused.
class SouthAfricanFormsTest : public QObject {
    Q_OBJECT

private slots:
    void phoneShown_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        // The leading 0 gives way to the country code: 082 555 1234 becomes +27 82 555 1234.
        QTest::newRow("national") << "082 555 1234"
                                  << "+27 82 555 1234";
        QTest::newRow("no blanks") << "0825551234"
                                   << "+27 82 555 1234";
        QTest::newRow("international") << "+27825551234"
                                       << "+27 82 555 1234";
        // The bracketed zero must go as well, or the number would have a digit too many after +27.
        QTest::newRow("with (0)") << "+27 (0)82-555-1234"
                                  << "+27 82 555 1234";
        QTest::newRow("00 prefix") << "0027 21 555 0100"
                                   << "+27 21 555 0100";
        QTest::newRow("country code without +") << "27215550100"
                                                << "+27 21 555 0100";
        QTest::newRow("another country stays") << "+44 20 7946 0958"
                                               << "+44 20 7946 0958";
        // Seven digits are too few for a national number, so nothing is regrouped or prefixed.
        QTest::newRow("too short stays") << "555 1234"
                                         << "555 1234";
        QTest::newRow("empty") << ""
                               << "";
    }
    void phoneShown() {
        QFETCH(QString, typed);
        QTEST(rules::shownPhone(typed), "shown");
    }

    void vatNumber_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("digits"); // "" when refused
        QTest::newRow("ten digits from 4") << "4123456789"
                                           << "4123456789";
        QTest::newRow("grouped") << "4123 456 789"
                                 << "4123456789";
        QTest::newRow("starts with 9") << "9123456789"
                                       << "";
        QTest::newRow("nine digits") << "412345678"
                                     << "";
        QTest::newRow("eleven digits") << "41234567890"
                                       << "";
        // Ten characters, but one is a letter: the text is refused, not stripped down to its
        // digits.
        QTest::newRow("letters") << "41234S6789"
                                 << "";
    }
    void vatNumber() {
        QFETCH(QString, typed);
        // A refusal becomes a null string, which Qt compares as equal to the "" in the table.
        QTEST(rules::vatNumber(typed).value_or(QString()), "digits");
    }

    void postalCode() {
        QVERIFY(rules::isPostalCode("8001"));
        // Blanks around the code are ignored, and leading zeros count towards its four digits.
        QVERIFY(rules::isPostalCode(" 0002 "));
        QVERIFY(!rules::isPostalCode("90210"));
        QVERIFY(!rules::isPostalCode("800"));
    }
};

QTEST_GUILESS_MAIN(SouthAfricanFormsTest)
#include "test_south_african_forms.moc"
