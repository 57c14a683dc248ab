#include "PlainDocument.h"

#include "DocumentText.h"

namespace plain_document {

using document_text::escapeHtml;

namespace {
const char* const kStyle = R"css(
@page{size:A4;margin:16mm 14mm}
body{margin:0;font:11px/1.45 "Inter","Helvetica Neue",Arial,sans-serif;color:#1f2933}
h1{margin:0 0 12px;font-size:22px}
.parties{display:flex;gap:24px;margin-bottom:14px}
.party{flex:1}
.party h3{margin:0 0 2px;font-size:10px;text-transform:uppercase;color:#52606d}
.party b{display:block;font-size:12px}
table{width:100%;border-collapse:collapse;margin:8px 0}
th,td{padding:4px 6px;border-bottom:1px solid #e4e7eb;text-align:left}
th{font-size:10px;text-transform:uppercase;color:#52606d}
th.n,td.n{text-align:right;white-space:nowrap}
tr.strong td{font-weight:bold}
.facts td{border:none;padding:1px 6px 1px 0}
)css";
}

QString party(const DocumentParty& p) {
    QString html =
        "<div class=\"party\"><h3>" + escapeHtml(p.title) + "</h3><b>" + escapeHtml(p.name) + "</b>";
    for (const QString& line : p.lines)
        html += escapeHtml(line) + "<br>";
    return html + "</div>";
}

QString table(const QStringList& headers, const QList<QStringList>& rows, const QList<int>& strong) {
    QString html = "<table><thead><tr>";
    for (int c = 0; c < headers.size(); ++c)
        html += QString(c ? "<th class=\"n\">" : "<th>") + escapeHtml(headers[c]) + "</th>";
    html += "</tr></thead><tbody>";
    for (int r = 0; r < rows.size(); ++r) {
        html += strong.contains(r) ? "<tr class=\"strong\">" : "<tr>";
        for (int c = 0; c < rows[r].size(); ++c)
            html += QString(c ? "<td class=\"n\">" : "<td>") + escapeHtml(rows[r][c]) + "</td>";
        html += "</tr>";
    }
    return html + "</tbody></table>";
}

QString facts(const QList<QPair<QString, QString>>& rows) {
    QString html = "<table class=\"facts\">";
    for (const auto& [label, value] : rows)
        html += "<tr><td>" + escapeHtml(label) + "</td><td><b>" + escapeHtml(value) + "</b></td></tr>";
    return html + "</table>";
}

QString page(const QString& title, const DocumentParty& issuer, const DocumentParty& recipient,
             const QString& body) {
    return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>" + escapeHtml(title) +
           "</title><style>" + kStyle + "</style></head><body><h1>" + escapeHtml(title) +
           "</h1><div class=\"parties\">" + party(issuer) + party(recipient) + "</div>" + body +
           "</body></html>";
}

} // namespace plain_document
