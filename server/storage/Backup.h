#pragma once
#include "Database.h"

#include <QString>

// A consistent copy of the database while the service runs, and putting one back.
// SQLite: the online backup (a snapshot page by page, writers carry on); PostgreSQL: pg_dump's
// custom format and pg_restore. The password reaches those programs through their environment,
// never their command line. Each answers "" when done, else why not.
namespace backup {
QString make(const DatabaseConfig& config, const QString& file);
// Replaces the database's contents with the copy's; stop the service first.
QString restore(const DatabaseConfig& config, const QString& file);
} // namespace backup
