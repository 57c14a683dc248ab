#pragma once
#include "DialogFrame.h"
#include "documents/PdfRequest.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class DocumentView;
class QLabel;
class QLineEdit;
class QListWidget;
class QNetworkAccessManager;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

// Someone the document may go to; checked ones are sent to.
struct Recipient {
    QString email;
    QString name;
    bool checked = true;
};

// What the user asked to send.
struct SendRequest {
    QStringList to; // the checked addresses, as given
    QString subject;
    QString message;
};

// What really happened to a send, as the module read it from the service.
struct SendOutcome {
    enum Kind { Sent, Queued, Refused };
    Kind kind = Refused;
    QString text; // shown as it is: "Sent to 2 recipients", "Queued: the mail server is busy", the refusal
    static SendOutcome sent(const QString& text) { return {Sent, text}; }
    static SendOutcome queued(const QString& text) { return {Queued, text}; }
    static SendOutcome refused(const QString& text) { return {Refused, text}; }
};

// The one way a document leaves the program (a payslip, an HR document, a
// contract, a statement): its preview, "Download PDF", and an e-mail to the
// checked recipients (plus addresses typed in) with a subject and message.
// The module supplies the HTML, the file name and the send; the dialog shows
// what really happened: sent, queued or refused (and stays open to try again).
class SendDocumentDialog : public DialogFrame {
    Q_OBJECT
public:
    using Send = std::function<void(const SendRequest& request, QObject* context,
                                    std::function<void(const SendOutcome&)> done)>;

    SendDocumentDialog(const QString& title, QNetworkAccessManager& network, QWidget* parent = nullptr);

    // The document as HTML and the name its PDF is saved under ("payslip-2027-03.pdf");
    // options: page size and margins for the PDF.
    void setDocument(const QString& html, const QString& fileName, pdf_request::Options options = {});
    void setRecipients(const QList<Recipient>& recipients);
    void setSubject(const QString& subject);
    void setMessage(const QString& message);
    void onSend(Send send) { send_ = std::move(send); }

    // As a user would: adds the typed address as a checked recipient (false when it is not an
    // e-mail address or already listed), checks or unchecks one, sends, downloads.
    bool addRecipient(const QString& email);
    void setChecked(const QString& email, bool checked);
    QStringList checkedRecipients() const;
    void send();
    void downloadPdf();

    QString outcomeText() const; // what the last send or download came to, "" before
    bool isSending() const { return sending_; }
    QString previewProblem() const { return previewProblem_; } // why no preview shows, else ""
    QPushButton* sendButton() const { return sendButton_; }

signals:
    void sent(const SendOutcome& outcome); // sent or queued

private:
    void showOutcome(const QString& text, bool good);
    void refresh();

    QNetworkAccessManager& network_;
    DocumentView* view_ = nullptr;
    QLabel *previewNote_, *outcome_;
    QListWidget* recipients_;
    QLineEdit *newRecipient_, *subject_;
    QPlainTextEdit* message_;
    QPushButton *download_, *sendButton_;
    Send send_;
    QString html_, fileName_, previewProblem_, outcomeText_;
    pdf_request::Options options_;
    bool sending_ = false, downloading_ = false;
};
