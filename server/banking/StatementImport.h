#pragma once
#include <QJsonObject>

// A statement file into pending imported transactions: read through the bank's layout (or as
// OFX), every line checked, lines already imported for the same account marked and skipped
// unless the caller insists on them. Body: {file_name, content_base64, template: "ABSA Business"
// or {name, columns}, mapping: {field: position} (optional, replaces the layout's), account (the
// bank account the statement is of), start_row, end_row (the range of rows considered, from 1), dry_run,
// insist: [row, …]}. Answers {columns, mapping, lines: [{row, line, transaction_date, raw_date, description,
// amount, kind, issues, already_imported, id}], valid, invalid, already_imported, imported, import_batch_id}.
#include "StatementLines.h"
#include "StatementTemplates.h"

namespace statement_import {
// The lines of a statement file: OFX by its transactions, else CSV through the layout; `error`
// says why nothing could be read.
QList<statement::Line> readFile(const QByteArray& bytes, const statement::Template& layout, QString& error);
constexpr int kMaxBytes = 4 * 1024 * 1024;
QJsonObject run(qint64 portfolioId, const QJsonObject& body);
} // namespace statement_import
