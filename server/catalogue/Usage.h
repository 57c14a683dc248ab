#pragma once
#include <QString>

// How often a catalogue service was used: the document lines that name it, counted
// in one place so every kind of document with lines adds itself here once.
namespace catalogue_usage {

// A SQL expression counting the lines of the product whose id and portfolio are the
// columns `<alias>.id` and `<alias>.portfolio_id` (no bound values).
QString countSql(const QString& alias);

} // namespace catalogue_usage
