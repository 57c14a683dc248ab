// Bank statements read as the banks write them: the header found under account details, the
// bytes exports carry (BOM, NUL, "sep=,"), signed or split amounts, the banks' date forms, OFX
// transactions, and the keys that keep a second import of a file from adding anything.
#include "OfxReader.h"
#include "StatementDate.h"
#include "StatementLines.h"
#include "StatementSheet.h"

#include <QTest>

using namespace statement;

namespace {

struct Expected {
    QString date, description;
    qint64 cents;
};
using Lines = QList<Expected>;
const QDate kToday(2027, 1, 3);

QList<statement::Line> linesOf(const QByteArray& file, const QString& layout) {
    const Template* t = builtIn(layout);
    const Sheet sheet = readSheet(file, *t);
    if (!sheet.error.isEmpty()) qWarning() << sheet.error;
    return readLines(sheet, mappingFor(sheet, *t), kToday);
}

const QByteArray kFnbHistory = "ACCOUNT TRANSACTION HISTORY\r\n"
                               "\r\n"
                               "Name:,Thandi Mokoena\r\n"
                               "Account:,62012345678 [Cheque Account]\r\n"
                               "Balance:,12345.67,12000.00\r\n"
                               "\r\n"
                               "Date,Amount,Balance,Description\r\n"
                               "2026/11/02,-140.00,12205.67,POS Purchase Woolworths Sandton\r\n"
                               "2026/11/03,15000.00,27205.67,\"Magtape Credit, ACME Holdings\"\r\n";

} // namespace

Q_DECLARE_METATYPE(Expected)

class StatementReaderTest : public QObject {
    Q_OBJECT
private slots:
    void banksLayouts_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<Lines>("expected");
        QTest::newRow("FNB history: six lines above the header")
            << kFnbHistory << "FNB Business Account"
            << Lines{{"2026-11-02", "POS Purchase Woolworths Sandton", -14000},
                     {"2026-11-03", "Magtape Credit, ACME Holdings", 1500000}};
        QByteArray business = "2,Business Cheque,62098765432\n"
                              "\n"
                              "Date,Description,Reference,Amount,Balance\n"
                              "2026/12/01,Internet Pmt To Sipho,SIP001,-2500.00,1000.00\n"
                              "2026/12/02,FNB App Payment From Lerato,INV-0042,\"1 234,50\",2234.50\n";
        business.insert(business.indexOf("Internet") + 4, '\0');
        business.append(QByteArray(3, '\0'));
        QTest::newRow("FNB business: header on the third row, NUL bytes")
            << business << "FNB Business Account"
            << Lines{{"2026-12-01", "Internet Pmt To Sipho", -250000},
                     {"2026-12-02", "FNB App Payment From Lerato", 123450}};
        QTest::newRow("ABSA: yyyyMMdd, amounts in the description")
            << QByteArray("\xEF\xBB\xBF"
                          "Date,Description,Amount,Balance\n"
                          "20261105,ACB DEBIT:EXTERNAL VODACOM ( 140,00 ),-140.00,900.00\n"
                          "20261106,CREDIT TRANSFER CASH DEP,(40.00),860.00\n"
                          "20261107,SERVICE FEE,-5.50,854.50\n")
            << "ABSA Business"
            << Lines{{"2026-11-05", "ACB DEBIT:EXTERNAL VODACOM ( 140,00 )", -14000},
                     {"2026-11-06", "CREDIT TRANSFER CASH DEP", -4000},
                     {"2026-11-07", "SERVICE FEE", -550}};
        QTest::newRow("Capitec: sep= line, debit and credit columns")
            << QByteArray(
                   "sep=,\n"
                   "Sequence Number,Account,Posting Date,Transaction Date,Description,Original "
                   "Description,Parent Category,Category,Debit Amount,Credit Amount,Balance\n"
                   "1,1234567890,02/11/2026,01/11/2026,Spar,SPAR PARKTOWN,Food,Groceries,-320.45,,1679.55\n"
                   "2,1234567890,03/11/2026,03/11/2026,Salary,ACME SALARY,Income,Salary,,18500.00,20179.55\n")
            << "Capitec Business" << Lines{{"2026-11-01", "Spar", -32045}, {"2026-11-03", "Salary", 1850000}};
        QTest::newRow("Capitec: money in, money out and fee")
            << QByteArray(
                   "Nr,Account,Posting Date,Transaction Date,Description,Original Description,"
                   "Parent Category,Category,Money In,Money Out,Fee,Balance\n"
                   "1,1234567890,2026-11-04,2026-11-04,Cash Withdrawal,ATM,Cash,Cash,,500.00,-10.00,100.00\n"
                   "2,1234567890,2026-11-05,2026-11-05,Refund,REFUND,Other,Other,99.99,,,199.99\n")
            << "Capitec Business"
            << Lines{{"2026-11-04", "Cash Withdrawal", -51000}, {"2026-11-05", "Refund", 9999}};
        QTest::newRow("Standard Bank: documented columns")
            << QByteArray("Transaction Date,Narrative,Transaction Amount,Balance,Reference Number\n"
                          "07/03/2026,IB PAYMENT TO NALEDI,\"-1 500,00\",3500.00,NAL-7\n")
            << "Standard Bank Business" << Lines{{"2026-03-07", "IB PAYMENT TO NALEDI", -150000}};
        QTest::newRow("Nedbank: semicolons")
            << QByteArray("Trans Date;Description;Amount;Balance;Reference\n"
                          "7 Mar 2026;DEBIT ORDER TELKOM;-899,00;100,00;TK1\n")
            << "Nedbank Business" << Lines{{"2026-03-07", "DEBIT ORDER TELKOM", -89900}};
    }
    void banksLayouts() {
        QFETCH(QByteArray, file);
        QFETCH(QString, layout);
        QFETCH(Lines, expected);
        const QList<statement::Line> lines = linesOf(file, layout);
        QCOMPARE(lines.size(), expected.size());
        for (int i = 0; i < lines.size(); ++i) {
            QVERIFY2(lines[i].valid(), qPrintable(lines[i].description + ": " + lines[i].issues.join("; ")));
            QCOMPARE(lines[i].date.toString(Qt::ISODate), expected[i].date);
            QCOMPARE(lines[i].description, expected[i].description);
            QCOMPARE(lines[i].amount.cents(), expected[i].cents);
        }
    }

    void fileLinesAndBalance() {
        const QList<statement::Line> lines = linesOf(kFnbHistory, "FNB Business Account");
        QCOMPARE(lines[1].line, 9); // for messages: the line in the file, preamble counted
        QCOMPARE(lines[0].balance->cents(), 1220567);
        QCOMPARE(lines[1].kind(), QString("income"));
        QCOMPARE(lines[0].kind(), QString("expense"));
    }

    void headerNotFound() {
        const Sheet sheet = readSheet("Name,Surname\nThandi,Mokoena\n", *builtIn("ABSA Business"));
        QVERIFY(sheet.error.contains("ABSA Business"));
        QVERIFY(sheet.rows.isEmpty());
    }

    void customLayoutAndColumnNames() {
        const Sheet sheet = readSheet("When,Amount,Amount,,Note\n2026-01-02,5,6,x,\"Smith, J \"\"JJ\"\"\"\n",
                                      *builtIn(kCustom));
        QCOMPARE(sheet.columns, (QStringList{"When", "Amount", "Amount_2", "col_4", "Note"}));
        QCOMPARE(sheet.rows.first().last(), QString("Smith, J \"JJ\""));
        QVERIFY(mappingFor(sheet, *builtIn(kCustom)).isEmpty());
        const QList<statement::Line> lines =
            readLines(sheet, {{"transaction_date", 0}, {"amount", 2}, {"description", 4}});
        QCOMPARE(lines.first().amount.cents(), 600);
        QCOMPARE(columnLetter(0), QString("A"));
        QCOMPARE(columnLetter(25), QString("Z"));
        QCOMPARE(columnLetter(27), QString("AB"));
    }

    void rowIssues() {
        const Sheet sheet = readSheet("Date,Description,Amount\n31/02/2026,Rent,-100\n2026-01-02,,\n"
                                      "2026-01-03,Fee,abc\n",
                                      *builtIn("ABSA Business"));
        const QList<statement::Line> lines =
            readLines(sheet, mappingFor(sheet, *builtIn("ABSA Business")), kToday);
        QCOMPARE(lines[0].issues, (QStringList{"transaction_date missing", "date invalid"}));
        QCOMPARE(lines[1].issues, (QStringList{"description missing", "amount missing"}));
        QCOMPARE(lines[2].issues, (QStringList{"amount invalid"}));
    }

    void amounts_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("cents"); // -1 for unreadable
        QTest::newRow("space groups, comma") << "1 234,50" << qint64(123450);
        QTest::newRow("minus, point") << "-1234.50" << qint64(-123450);
        QTest::newRow("parentheses") << "(140,00)" << qint64(-14000);
        QTest::newRow("spaced parentheses") << "( 140,00 )" << qint64(-14000);
        QTest::newRow("rand sign") << "R 1 250,00" << qint64(125000);
        QTest::newRow("comma groups") << "1,250.00" << qint64(125000);
        QTest::newRow("plus") << "+99.99" << qint64(9999);
        QTest::newRow("debit suffix") << "150.00 Dr" << qint64(-15000);
        QTest::newRow("credit suffix") << "150.00 Cr" << qint64(15000);
        QTest::newRow("words") << "abc" << qint64(-1);
    }
    void amounts() {
        QFETCH(QString, text);
        QFETCH(qint64, cents);
        const auto money = readAmount(text);
        QCOMPARE(money ? money->cents() : -1, cents);
    }

    void dates_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("iso"); // empty when the text is refused
        QTest::newRow("iso") << "2025-03-07"
                             << "2025-03-07";
        QTest::newRow("slashes, time") << "2025/3/7 10:15"
                                       << "2025-03-07";
        QTest::newRow("eight digits") << "20250307"
                                      << "2025-03-07";
        QTest::newRow("day first") << "07/03/2025"
                                   << "2025-03-07";
        QTest::newRow("second cannot be a month") << "03/15/2025"
                                                  << "2025-03-15";
        QTest::newRow("dots, two-digit year") << "15.03.25"
                                              << "2025-03-15";
        QTest::newRow("two-digit year, numeric") << "07/03/99"
                                                 << "2099-03-07";
        QTest::newRow("apostrophe year") << "7 Mar '99"
                                         << "1999-03-07";
        QTest::newRow("month first in words") << "March 7, 2025"
                                              << "2025-03-07";
        QTest::newRow("no year") << "7/3"
                                 << "2027-03-07";
        QTest::newRow("no year, words") << "7 March"
                                        << "2027-03-07";
        QTest::newRow("serial") << "45000"
                                << "2023-03-15";
        QTest::newRow("quoted") << "'2025-03-07'"
                                << "2025-03-07";
        QTest::newRow("iso date-time") << "2025-03-07T09:00:00+02:00"
                                       << "2025-03-07";
        QTest::newRow("no 31 February") << "31/02/2025"
                                        << "";
        QTest::newRow("year above 2100") << "2101-01-01"
                                         << "";
        QTest::newRow("no 30 February, not a serial") << "2025-02-30"
                                                      << "";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("words") << "yesterday"
                               << "";
    }
    void dates() {
        QFETCH(QString, text);
        QFETCH(QString, iso);
        QCOMPARE(statement_date::read(text, kToday).toString(Qt::ISODate), iso);
    }

    void ofx_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("SGML, leaves not closed") << QByteArray(
            "OFXHEADER:100\nDATA:OFXSGML\nVERSION:102\n\n<OFX><BANKMSGSRSV1><STMTTRNRS><STMTRS>"
            "<BANKACCTFROM><BANKID>250655<ACCTID>62012345678<ACCTTYPE>CHECKING</BANKACCTFROM>"
            "<BANKTRANLIST>\n<STMTTRN>\n<TRNTYPE>DEBIT\n<DTPOSTED>20261102120000[+2:SAST]\n<TRNAMT>-140.00\n"
            "<FITID>202611020001\n<NAME>POS Purchase\n<MEMO>Woolworths Sandton\n</STMTTRN>\n"
            "<STMTTRN>\n<TRNTYPE>CREDIT\n<DTPOSTED>20261103\n<TRNAMT>15000.00\n<FITID>202611030002\n"
            "<NAME>Magtape Credit &amp; "
            "Co\n</STMTTRN>\n</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n");
        QTest::newRow("XML") << QByteArray(
            "<?xml version=\"1.0\"?>\n<?OFX OFXHEADER=\"200\" "
            "VERSION=\"211\"?>\n<OFX><BANKMSGSRSV1><STMTTRNRS>"
            "<STMTRS><BANKACCTFROM><ACCTID>62012345678</ACCTID></BANKACCTFROM><BANKTRANLIST>"
            "<STMTTRN><TRNTYPE>DEBIT</TRNTYPE><DTPOSTED>20261102</DTPOSTED><TRNAMT>-140.00</TRNAMT>"
            "<FITID>202611020001</FITID><NAME>POS Purchase</NAME><MEMO>Woolworths Sandton</MEMO></STMTTRN>"
            "<STMTTRN><TRNTYPE>CREDIT</TRNTYPE><DTPOSTED>20261103</DTPOSTED><TRNAMT>15000.00</TRNAMT>"
            "<FITID>202611030002</FITID><NAME>Magtape Credit &amp; Co</NAME></STMTTRN>"
            "</BANKTRANLIST></STMTRS></STMTTRNRS></BANKMSGSRSV1></OFX>\n");
    }
    void ofx() {
        QFETCH(QByteArray, file);
        QVERIFY(ofx::looksLikeOfx(file));
        const ofx::Statement st = ofx::read(file);
        QCOMPARE(st.account, QString("62012345678"));
        QCOMPARE(st.lines.size(), 2);
        QCOMPARE(st.lines[0].date, QDate(2026, 11, 2));
        QCOMPARE(st.lines[0].description, QString("POS Purchase Woolworths Sandton"));
        QCOMPARE(st.lines[0].amount.cents(), -14000);
        QCOMPARE(st.lines[0].externalId, QString("202611020001"));
        QCOMPARE(st.lines[1].description, QString("Magtape Credit & Co"));
        QCOMPARE(st.lines[1].amount.cents(), 1500000);
        QVERIFY(st.lines[1].valid());
        QCOMPARE(duplicateKeys(st.lines).first(), QString("id:202611020001"));
    }

    void duplicateKeysKeepEqualLinesOfOneFile() {
        const QList<statement::Line> lines =
            linesOf("Date,Description,Amount\n20261105,Coffee,-35.00\n20261105,coffee ,-35.00\n"
                    "20261105,Coffee,-36.00\n",
                    "ABSA Business");
        const QStringList keys = duplicateKeys(lines);
        QCOMPARE(keys[0], QString("2026-11-05|-3500|coffee"));
        QCOMPARE(keys[1], QString("2026-11-05|-3500|coffee#2"));
        QVERIFY(keys[2] != keys[0]);
        QCOMPARE(duplicateKeys(lines), keys); // the same file twice gives the same keys
    }
};

QTEST_GUILESS_MAIN(StatementReaderTest)
#include "test_statement_reader.moc"
