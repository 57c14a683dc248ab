#pragma once
#include <QStringList>

// What a member holds through the portfolio role alone ("admin", "editor",
// "viewer"), as permission patterns; grants and assigned roles come on top.
namespace member_baseline {
const QStringList& patterns(const QString& memberRole);
} // namespace member_baseline
