#pragma once
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <optional>

// Documents issued to employees (policies, letters, warnings): drafted from a template or by hand,
// cleaned by the HTML allow-list, their placeholders filled from the employee and the business when
// stored. A sent document carries an acknowledgment link; once acknowledged it is never changed,
// only superseded by a new version (a document naming it in `supersedes_id`).
namespace hr_document_records {

// What a document is kept as: a policy or letter, a warning (its `description` is the body, with a
// `warning_type`, "written" unless given) or a termination (its `letter_body_html` is the body, with
// a `reason` and an `effective_date`).
enum class Kind { Policy, Warning, Termination };
QString kindName(Kind kind);

QJsonArray list(qint64 portfolioId, Kind kind);
// 404 when not the portfolio's, or (with a kind) not of that kind.
QJsonObject one(qint64 portfolioId, qint64 id, std::optional<Kind> kind = std::nullopt);
QJsonObject create(qint64 portfolioId, Kind kind, const QJsonObject& body);
// A change to a sent document voids its link; 409 once acknowledged.
QJsonObject update(qint64 portfolioId, Kind kind, qint64 id, const QJsonObject& body);
void remove(qint64 portfolioId, Kind kind, qint64 id); // 409 once acknowledged
// A new acknowledgment link (the old one stops working); the token is answered once and kept
// only as its digest. 409 once acknowledged, 422 for an employee without an e-mail address.
QString issueLink(qint64 portfolioId, Kind kind, qint64 id);
void setFiled(qint64 id, qint64 employeeDocumentId);

// What an acknowledgment link opens.
struct Target {
    qint64 portfolioId = 0, id = 0;
};
std::optional<Target> forToken(const QString& token);
// Records the acknowledgment once; false when it was already given.
bool acknowledge(const Target& target, const QString& name, const QString& address);
// The SHA-256 (hex) of the document as the employee reads it: its title and body.
QString contentDigest(const QJsonObject& document);
// What the placeholders of a document for this employee (0 for none: the business's alone) are
// filled with, by lower-case placeholder text.
QHash<QString, QString> placeholderValues(qint64 portfolioId, qint64 employeeId);
// The business's name as documents show it.
QString businessName(qint64 portfolioId);

} // namespace hr_document_records
