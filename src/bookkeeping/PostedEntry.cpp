#include "PostedEntry.h"

#include <Money.h>
#include <QStringList>

namespace posted_entry {

bool isPosted(const QJsonObject& entry) {
    return !entry.value("posting_kind").toString().isEmpty();
}

QString sourceText(const QJsonObject& entry) {
    if (!isPosted(entry)) return "Manual";
    const QString type = entry.value("source_type").toString();
    if (type == "invoice") return "Invoice";
    if (type == "client") return "Client credit";
    if (type == "credit_note") return "Credit note";
    if (type == "payroll_run") return "Payroll run";
    return "Document";
}

QString sourcePath(const QJsonObject& entry) {
    if (!isPosted(entry)) return {};
    const QString type = entry.value("source_type").toString(), id = entry.value("source_id").toString();
    if (type == "invoice") return "/invoice/" + id;
    if (type == "client") return "/clients/" + id;
    if (type == "payroll_run") return "/payroll/runs";
    return {};
}

QString refusal(const QJsonObject& entry) {
    const QString source = sourceText(entry).toLower();
    return QStringLiteral("This entry was posted from a %1: it changes only through the %1.").arg(source);
}

QString previewText(const QJsonObject& preview) {
    static const QHash<QString, QPair<QString, QString>> names = {
        {"invoice", {"invoice", "invoices"}},
        {"payment", {"payment", "payments"}},
        {"credit_note", {"credit note", "credit notes"}},
        {"client_credit", {"client credit line", "client credit lines"}},
        {"payroll_run", {"payroll run", "payroll runs"}}};
    QStringList lines;
    for (const QJsonValue& v : preview.value("documents").toArray()) {
        const QJsonObject d = v.toObject();
        const int count = d.value("count").toInt();
        const auto name = names.value(d.value("kind").toString(), {"document", "documents"});
        lines << QStringLiteral("%1 %2: %3")
                     .arg(count)
                     .arg(count == 1 ? name.first : name.second,
                          Money::fromJsonOrZero(d.value("amount")).display());
    }
    if (lines.isEmpty()) lines << "Nothing to post yet.";
    const QJsonArray skipped = preview.value("skipped").toArray();
    for (const QJsonValue& v : skipped) {
        const QJsonObject s = v.toObject();
        lines << QStringLiteral("Left out: %1 %2 (%3): %4")
                     .arg(names.value(s.value("kind").toString(), {"document", "documents"}).first,
                          s.value("reference").toVariant().toString(), s.value("date").toString(),
                          s.value("reason").toString());
    }
    return lines.join('\n');
}

} // namespace posted_entry
