#include "SendDocumentDialog.h"

#include "FormParts.h"
#include "documents/DocumentView.h"
#include "documents/PdfFiles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {
bool looksLikeEmail(const QString& text) {
    static const QRegularExpression email("^[^\\s@]+@[^\\s@]+\\.[^\\s@]+$");
    return email.match(text).hasMatch();
}
} // namespace

SendDocumentDialog::SendDocumentDialog(const QString& title, QNetworkAccessManager& network, QWidget* parent)
    : DialogFrame(title, parent), network_(network) {
    setObjectName("sendDocument");
    auto* columns = new QHBoxLayout;
    columns->setSpacing(16);

    auto* preview = new QVBoxLayout;
    preview->addWidget(form::text("Preview", "cardTitle"));
    previewNote_ = form::text({}, "muted");
    previewNote_->hide();
    preview->addWidget(previewNote_);
    QString problem;
    view_ = DocumentView::create(this, &problem);
    if (view_) {
        view_->widget()->setMinimumSize(420, 480);
        preview->addWidget(view_->widget(), 1);
    } else {
        previewProblem_ = problem.isEmpty() ? QStringLiteral("The preview cannot be shown.") : problem;
        previewNote_->setText(previewProblem_ + " The PDF and the e-mail are not affected.");
        previewNote_->show();
    }
    columns->addLayout(preview, 3);

    auto* mail = new QVBoxLayout;
    mail->setSpacing(8);
    mail->addWidget(form::text("Send by e-mail", "cardTitle"));
    mail->addWidget(form::fieldLabel("Recipients", true));
    recipients_ = new QListWidget;
    recipients_->setObjectName("recipients");
    recipients_->setMaximumHeight(140);
    mail->addWidget(recipients_);
    auto* add = new QHBoxLayout;
    newRecipient_ = form::input("another@example.co.za", "newRecipient");
    auto* addAddress = new QPushButton("Add");
    add->addWidget(newRecipient_, 1);
    add->addWidget(addAddress);
    mail->addLayout(add);
    subject_ = form::input({}, "subject");
    form::addField(mail, "Subject", subject_, true);
    message_ = new QPlainTextEdit;
    message_->setObjectName("message");
    message_->setTabChangesFocus(true);
    message_->setMinimumHeight(120);
    form::addField(mail, "Message", message_);
    outcome_ = form::text({}, "muted");
    outcome_->setObjectName("sendOutcome");
    outcome_->setTextFormat(Qt::PlainText);
    outcome_->hide();
    mail->addWidget(outcome_);
    mail->addStretch();
    columns->addLayout(mail, 2);
    body()->addLayout(columns, 1);

    auto* close = addButton("Close");
    download_ = addButton("Download PDF");
    download_->setObjectName("downloadPdf");
    sendButton_ = addButton("Send", "primary");
    sendButton_->setObjectName("send");
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(download_, &QPushButton::clicked, this, &SendDocumentDialog::downloadPdf);
    connect(sendButton_, &QPushButton::clicked, this, &SendDocumentDialog::send);
    connect(addAddress, &QPushButton::clicked, this, [this] {
        if (addRecipient(newRecipient_->text())) newRecipient_->clear();
    });
    connect(newRecipient_, &QLineEdit::returnPressed, addAddress, &QPushButton::click);
    connect(recipients_, &QListWidget::itemChanged, this, &SendDocumentDialog::refresh);
    connect(subject_, &QLineEdit::textChanged, this, &SendDocumentDialog::refresh);
    refresh();
    resize(1000, 700); // capped to the screen when shown
}

void SendDocumentDialog::setDocument(const QString& html, const QString& fileName,
                                     pdf_request::Options options) {
    html_ = html;
    fileName_ = fileName;
    options_ = std::move(options);
    if (options_.fileNamePrefix == pdf_request::Options{}.fileNamePrefix)
        options_.fileNamePrefix =
            fileName.endsWith(".pdf", Qt::CaseInsensitive) ? fileName.chopped(4) : fileName;
    if (view_)
        view_->setHtml(html, [this, guard = QPointer<SendDocumentDialog>(this)](bool ok) {
            if (!guard || ok) return;
            previewNote_->setText("The preview could not be shown. The PDF and the e-mail are not affected.");
            previewNote_->show();
        });
    refresh();
}

void SendDocumentDialog::setRecipients(const QList<Recipient>& recipients) {
    recipients_->clear();
    for (const Recipient& r : recipients) {
        auto* item =
            new QListWidgetItem(r.name.isEmpty() ? r.email : QStringLiteral("%1 <%2>").arg(r.name, r.email));
        item->setData(Qt::UserRole, r.email);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(r.checked ? Qt::Checked : Qt::Unchecked);
        recipients_->addItem(item);
    }
    refresh();
}

void SendDocumentDialog::setSubject(const QString& subject) {
    subject_->setText(subject);
}

void SendDocumentDialog::setMessage(const QString& message) {
    message_->setPlainText(message);
}

bool SendDocumentDialog::addRecipient(const QString& email) {
    const QString address = email.trimmed();
    if (!looksLikeEmail(address)) {
        showOutcome("Please enter a valid email address", false);
        return false;
    }
    for (int row = 0; row < recipients_->count(); ++row)
        if (recipients_->item(row)->data(Qt::UserRole).toString().compare(address, Qt::CaseInsensitive) ==
            0) {
            recipients_->item(row)->setCheckState(Qt::Checked);
            return false;
        }
    auto* item = new QListWidgetItem(address);
    item->setData(Qt::UserRole, address);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(Qt::Checked);
    recipients_->addItem(item);
    outcome_->hide();
    refresh();
    return true;
}

void SendDocumentDialog::setChecked(const QString& email, bool checked) {
    for (int row = 0; row < recipients_->count(); ++row)
        if (recipients_->item(row)->data(Qt::UserRole).toString() == email)
            recipients_->item(row)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
}

QStringList SendDocumentDialog::checkedRecipients() const {
    QStringList out;
    for (int row = 0; row < recipients_->count(); ++row)
        if (recipients_->item(row)->checkState() == Qt::Checked)
            out << recipients_->item(row)->data(Qt::UserRole).toString();
    return out;
}

void SendDocumentDialog::refresh() {
    sendButton_->setEnabled(!sending_ && send_ && !checkedRecipients().isEmpty() &&
                            !subject_->text().trimmed().isEmpty());
    sendButton_->setText(sending_ ? "Sending…" : "Send");
    download_->setEnabled(!downloading_ && !html_.isEmpty());
    download_->setText(downloading_ ? "Downloading…" : "Download PDF");
}

void SendDocumentDialog::send() {
    if (sending_ || !send_) return;
    const QStringList to = checkedRecipients();
    if (to.isEmpty()) return showOutcome("Choose at least one recipient.", false);
    if (subject_->text().trimmed().isEmpty()) return showOutcome("Subject is required", false);
    sending_ = true;
    refresh();
    send_({to, subject_->text().trimmed(), message_->toPlainText().trimmed()}, this,
          [this, guard = QPointer<SendDocumentDialog>(this)](const SendOutcome& outcome) {
              if (!guard) return;
              sending_ = false;
              refresh();
              showOutcome(outcome.text, outcome.kind != SendOutcome::Refused);
              if (outcome.kind != SendOutcome::Refused) emit sent(outcome);
          });
}

void SendDocumentDialog::downloadPdf() {
    if (downloading_ || html_.isEmpty()) return;
    downloading_ = true;
    refresh();
    pdf_request::requestPdf(network_, html_, options_, this, [this](const pdf_request::Result& r) {
        if (!r.ok()) {
            downloading_ = false;
            refresh();
            return showOutcome(r.error, false);
        }
        pdf_files::savePdf(network_, r, fileName_, this, [this](const pdf_files::Saving& saving) {
            downloading_ = false;
            refresh();
            if (!saving.failure.isEmpty())
                showOutcome(saving.failure, false);
            else if (saving.saved())
                showOutcome("PDF downloaded", true);
        });
    });
}

void SendDocumentDialog::showOutcome(const QString& text, bool good) {
    setError(good ? QString() : text);
    outcome_->setText(text);
    outcome_->setVisible(good && !text.isEmpty());
    outcomeText_ = text;
}

QString SendDocumentDialog::outcomeText() const {
    return outcomeText_;
}
