#include "EmailAccountRecords.h"

#include "BankMailSettings.h"
#include "core/Clock.h"
#include "http/HttpError.h"
#include "storage/Database.h"

#include <QJsonDocument>
#include <QRandomGenerator>

namespace email_account_records {
namespace {
const QString kSelect = "SELECT a.*, b.name AS bank_name, b.code AS bank_code, b.branch_code "
                        "FROM bank_email_accounts a JOIN bank_supported_banks b ON b.id = a.bank_id ";

QJsonObject shaped(QJsonObject row) {
    row.insert("is_active", row.value("is_active").toInt() == 1);
    row.remove("created_by");
    return row;
}
} // namespace

QJsonArray banks() {
    QJsonArray out;
    for (const QJsonValue& b : sql::all("SELECT * FROM bank_supported_banks ORDER BY name"))
        out << b;
    return out;
}

QJsonObject bank(qint64 bankId) {
    const auto row = sql::one("SELECT * FROM bank_supported_banks WHERE id = ?", {bankId});
    if (!row) throw validationError({{"bank_id", QJsonArray{"The bank is not supported."}}});
    return *row;
}

QJsonArray list(qint64 portfolioId) {
    QJsonArray out;
    for (const QJsonValue& row : sql::all(kSelect + "WHERE a.portfolio_id = ? ORDER BY a.id", {portfolioId}))
        out << shaped(row.toObject());
    return out;
}

QJsonObject find(qint64 portfolioId, qint64 id) {
    const auto row = sql::one(kSelect + "WHERE a.id = ? AND a.portfolio_id = ?", {id, portfolioId});
    if (!row) throw HttpError{404, "Email account not found", {}};
    return shaped(*row);
}

qint64 create(qint64 portfolioId, qint64 userId, const QString& initials, qint64 bankId,
              const QString& type) {
    for (int attempt = 0;; ++attempt) {
        const QString email = QStringLiteral("%1%2@%3")
                                  .arg(initials)
                                  .arg(QRandomGenerator::system()->bounded(10000, 100000))
                                  .arg(bank_mail_settings::domain());
        if (sql::one("SELECT id FROM bank_email_accounts WHERE email = ?", {email})) {
            if (attempt < 20) continue;
            throw HttpError{409, "No free address is left for these initials; try others.", {}};
        }
        return sql::insert(
            "INSERT INTO bank_email_accounts (portfolio_id, email, initials, bank_id, statement_type, "
            "is_active, created_by, created_at) VALUES (?, ?, ?, ?, ?, 1, ?, ?)",
            {portfolioId, email, initials, bankId, type, userId, clock_text::now()});
    }
}

void update(qint64 id, qint64 bankId, const QString& type) {
    sql::run("UPDATE bank_email_accounts SET bank_id = ?, statement_type = ? WHERE id = ?",
             {bankId, type, id});
}

void toggle(qint64 id) {
    sql::run("UPDATE bank_email_accounts SET is_active = 1 - is_active WHERE id = ?", {id});
}

void remove(qint64 id) {
    sql::run("DELETE FROM bank_email_accounts WHERE id = ?", {id});
}

int importedSince(qint64 id, const QString& since) {
    return sql::scalar("SELECT COALESCE(SUM(imported), 0) FROM bank_mail_log WHERE email_account_id = ? AND "
                       "created_at >= ?",
                       {id, since})
        .toInt();
}

QJsonArray log(qint64 portfolioId, int most) {
    QJsonArray out;
    for (const QJsonValue& v : sql::all("SELECT id, status, source, message_id, sender, recipient, subject, "
                                        "attachments, imported, detail, created_at FROM bank_mail_log WHERE "
                                        "portfolio_id = ? ORDER BY id DESC LIMIT ?",
                                        {portfolioId, most})) {
        QJsonObject row = v.toObject();
        row.insert("attachments",
                   QJsonDocument::fromJson(row.value("attachments").toString().toUtf8()).array());
        row.insert("from", row.take("sender"));
        out << row;
    }
    return out;
}
} // namespace email_account_records
