#pragma once
#include <QString>

// The schema's steps, found by file name and recorded by name with a checksum of what ran.
//
// Each folder named "migrations" under the root holds steps named "NNNN_<what>.sql": the shared
// foundation in migrations/, a module's own in <module>/migrations/ with names
// "NNNN_<module>_<what>.sql", so two modules never pick the same name. Steps run once each, in
// the order of their numbers (then names) across every folder. A step that differs between the
// databases comes as "NNNN_<what>.sqlite.sql" and "NNNN_<what>.postgres.sql", of which each
// database runs its own.
//
// The start is refused (DatabaseError naming the file) when an applied step's file changed, when
// one folder holds two steps with one number, when two folders hold one name, or when a name
// breaks the rule. A database whose steps were recorded by number alone (schema_migrations) has
// them carried over by name on its first start, without running them again.
namespace migrations {
void run(const QString& root);
} // namespace migrations
