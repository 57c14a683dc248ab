// The send-document dialog as a user meets it: the checked recipients and the
// typed ones go to the module's send with the subject and message, and the
// dialog shows what really happened: sent, queued, or refused (and stays
// ready to try again).
#include "ui/SendDocumentDialog.h"

#include <QNetworkAccessManager>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

class SendDocumentTest : public QObject {
    Q_OBJECT
private slots:
    void sendsToTheCheckedRecipients() {
        QNetworkAccessManager network;
        SendDocumentDialog dialog("Send payslip", network);
        dialog.setDocument("<h1>Payslip March 2027</h1>", "payslip-2027-03.pdf");
        dialog.setRecipients(
            {{"thandi@mthembu.co.za", "Thandi Mthembu", true}, {"hr@mthembu.co.za", "HR", false}});
        dialog.setSubject("Your payslip for March 2027");
        dialog.setMessage("Kind regards");
        QList<SendRequest> requests;
        std::function<void(const SendOutcome&)> answer;
        dialog.onSend([&](const SendRequest& r, QObject*, auto done) {
            requests << r;
            answer = done;
        });
        QVERIFY(!dialog.addRecipient("not an address"));
        QCOMPARE(dialog.error(), QString("Please enter a valid email address"));
        QVERIFY(dialog.addRecipient(" bookkeeper@example.co.za "));
        QVERIFY(!dialog.addRecipient("THANDI@mthembu.co.za")); // listed already

        QVERIFY(dialog.sendButton()->isEnabled());
        dialog.sendButton()->click();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().to, QStringList({"thandi@mthembu.co.za", "bookkeeper@example.co.za"}));
        QCOMPARE(requests.first().subject, QString("Your payslip for March 2027"));
        QCOMPARE(requests.first().message, QString("Kind regards"));
        QVERIFY(!dialog.sendButton()->isEnabled()); // once while it is on its way
        dialog.send();
        QCOMPARE(requests.size(), 1);

        QSignalSpy sent(&dialog, &SendDocumentDialog::sent);
        answer(SendOutcome::queued("Queued: the mail server will send it shortly"));
        QCOMPARE(dialog.outcomeText(), QString("Queued: the mail server will send it shortly"));
        QCOMPARE(dialog.error(), QString());
        QCOMPARE(sent.size(), 1);
    }

    void aRefusalIsShownAndTheDialogStaysReady() {
        QNetworkAccessManager network;
        SendDocumentDialog dialog("Send statement", network);
        dialog.setDocument("<p>Statement</p>", "statement.pdf");
        dialog.setRecipients({{"accounts@capeglaziers.co.za", {}, true}});
        dialog.setSubject("Statement");
        dialog.onSend([](const SendRequest&, QObject*, auto done) {
            done(SendOutcome::refused("E-mail is not set up for this portfolio"));
        });
        QSignalSpy sent(&dialog, &SendDocumentDialog::sent);
        dialog.send();
        QCOMPARE(dialog.error(), QString("E-mail is not set up for this portfolio"));
        QCOMPARE(sent.size(), 0);
        QVERIFY(dialog.sendButton()->isEnabled());
        dialog.setChecked("accounts@capeglaziers.co.za", false);
        QVERIFY(!dialog.sendButton()->isEnabled()); // nobody to send to
    }
};

QTEST_MAIN(SendDocumentTest)
#include "test_send_document.moc"
