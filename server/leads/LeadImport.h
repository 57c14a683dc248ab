#pragma once
#include <QJsonObject>

// Leads from a spreadsheet: the program reads the file (common/CsvReader) and sends its header
// and rows with the column chosen for each lead field; every row is checked as a lead form is.
// Body: {columns: ["First Name", …], rows: [["Thandi", …], …], mapping: {"first_name": 0, …},
// dry_run}. Without a mapping, columns are matched to fields by their names ("First Name",
// "first_name", "E-mail", "Lead Source", …). Answers {columns, mapping, rows: [{row, line, lead,
// errors}], valid, invalid, imported}. A dry run stores nothing; otherwise every row goes in, in
// one transaction, or none does (422 naming rows.{n}.{field} when any row is refused).
namespace lead_import {
constexpr int kMaxRows = 5000;
QJsonObject run(qint64 portfolioId, qint64 userId, const QJsonObject& body);
} // namespace lead_import
