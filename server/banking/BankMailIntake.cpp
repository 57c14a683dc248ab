#include "BankMailIntake.h"

#include "BankMailSettings.h"
#include "ImportedTransactionRecords.h"
#include "MailMessage.h"
#include "StatementImport.h"
#include "core/Clock.h"
#include "notifications/Notify.h"
#include "storage/Database.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUuid>

namespace bank_mail_intake {
namespace {

struct Inbox {
    qint64 id = 0, portfolioId = 0;
    bool active = false;
    QString email, layout;
};

std::optional<Inbox> inboxOf(const QString& address) {
    const auto row = sql::one("SELECT a.id, a.portfolio_id, a.is_active, a.email, b.statement_template "
                              "FROM bank_email_accounts a JOIN bank_supported_banks b ON b.id = a.bank_id "
                              "WHERE a.email = ?",
                              {address});
    if (!row) return std::nullopt;
    return Inbox{row->value("id").toInteger(), row->value("portfolio_id").toInteger(),
                 row->value("is_active").toInt() == 1, row->value("email").toString(),
                 row->value("statement_template").toString()};
}

QJsonObject log(const mail_message::Message& m, const QString& source, const QString& recipient,
                const Inbox* inbox, const QString& status, int imported, const QString& detail) {
    QJsonArray names;
    for (const auto& a : m.attachments)
        names << a.fileName;
    const QJsonObject entry{{"status", status},          {"source", source},
                            {"message_id", m.messageId}, {"from", m.from},
                            {"recipient", recipient},    {"subject", m.subject},
                            {"attachments", names},      {"imported", imported},
                            {"detail", detail},          {"created_at", clock_text::now()}};
    const qint64 id = sql::insert(
        "INSERT INTO bank_mail_log (portfolio_id, email_account_id, status, source, message_id, sender, "
        "recipient, subject, attachments, imported, detail, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, "
        "?, ?, ?, ?)",
        {inbox ? QVariant(inbox->portfolioId) : QVariant(QMetaType::fromType<qint64>()),
         inbox ? QVariant(inbox->id) : QVariant(QMetaType::fromType<qint64>()), status, source,
         m.messageId.left(255), m.from.left(255), recipient.left(255), m.subject.left(255),
         QString::fromUtf8(QJsonDocument(names).toJson(QJsonDocument::Compact)), imported, detail.left(2000),
         entry.value("created_at").toString()});
    // A statement that could not be read is news for those who import them.
    if (inbox && status == "refused")
        notifications::raise(
            {inbox->portfolioId, "import_failed", "A bank statement could not be imported",
             QStringLiteral("The statement e-mailed to %1 was not imported: %2").arg(recipient, detail),
             "bank_mail", id, "/banking/mail-importer", "importedtransactioncontroller.import"});
    return entry;
}

// The statement attachments of one message into one inbox's pending lines.
QJsonObject readInto(const Inbox& inbox, const mail_message::Message& m, const QString& source) {
    const statement::Template* layout = statement::builtIn(inbox.layout);
    QStringList notes;
    int imported = 0, accepted = 0;
    sql::Transaction tx;
    for (const auto& a : m.attachments) {
        const QString suffix = QFileInfo(a.fileName).suffix().toLower();
        if (a.content.size() > bank_mail_settings::attachmentLimit()) {
            notes << QStringLiteral("%1 refused: larger than %2 bytes")
                         .arg(a.fileName)
                         .arg(bank_mail_settings::attachmentLimit());
            continue;
        }
        if (!QStringList{"csv", "ofx", "qfx"}.contains(suffix)) {
            notes << QStringLiteral("%1 refused: only CSV and OFX statements are read").arg(a.fileName);
            continue;
        }
        QString error;
        const QList<statement::Line> lines =
            statement_import::readFile(a.content, layout ? *layout : statement::Template{}, error);
        if (!error.isEmpty()) {
            notes << a.fileName + " not read: " + error;
            continue;
        }
        ++accepted;
        const auto stored = imported_transaction_records::storeNew(
            inbox.portfolioId, {"inbox:" + QString::number(inbox.id), inbox.email, a.fileName}, lines, {},
            QUuid::createUuid().toString(QUuid::WithoutBraces));
        imported += stored.imported;
        notes << QStringLiteral("%1: %2 imported, %3 already imported, %4 with issues")
                     .arg(a.fileName)
                     .arg(stored.imported)
                     .arg(stored.already)
                     .arg(stored.invalid);
    }
    if (m.attachments.isEmpty()) notes << "No statement attached";
    sql::run("UPDATE bank_email_accounts SET last_checked_at = ? WHERE id = ?",
             {clock_text::now(), inbox.id});
    const QJsonObject entry =
        log(m, source, inbox.email, &inbox, accepted ? "success" : "refused", imported, notes.join("; "));
    tx.commit();
    return entry;
}

} // namespace

QJsonObject receive(const QByteArray& raw, const QStringList& envelopeRecipients, const QString& source) {
    const mail_message::Message m = mail_message::parse(raw);
    const QString suffix = "@" + bank_mail_settings::domain();
    QStringList ours;
    for (const QString& r : envelopeRecipients.isEmpty() ? m.recipients : envelopeRecipients)
        if (r.toLower().endsWith(suffix) && !ours.contains(r.toLower())) ours << r.toLower();
    QJsonObject last;
    for (const QString& address : ours) {
        const auto inbox = inboxOf(address);
        if (!inbox || !inbox->active) {
            last = log(m, source, address, inbox ? &*inbox : nullptr, "dropped", 0,
                       inbox ? "The inbox is disabled; the message was dropped."
                             : "No inbox has this address; the message was dropped.");
            continue;
        }
        last = readInto(*inbox, m, source);
    }
    if (ours.isEmpty())
        last = log(m, source, m.recipients.join(", "), nullptr, "dropped", 0,
                   "Not addressed to the bank feed's domain; the message was dropped.");
    return last;
}

} // namespace bank_mail_intake
