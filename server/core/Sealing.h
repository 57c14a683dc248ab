#pragma once
#include <QString>

// Secret-keyed encryption for values the server must read back but must not
// keep in plain form (mail bodies with one-time links, invitation tokens).
namespace sealing {
QString seal(const QString& text);
QString unseal(const QString& sealed); // "" when it cannot be opened
} // namespace sealing
