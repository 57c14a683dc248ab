#pragma once
#include <QString>

// The program's settings: the build-time value of each, overridden at run time
// by the environment variable of the same name prefixed NORVY_
// (NORVY_API_BASE_URL overrides API_BASE_URL).
namespace config {
QString value(const QString& name);

QString apiBaseUrl();
// API_BASE_URL with a trailing "/v1" replaced by "/v1/public".
QString publicApiBaseUrl();
// Used once at start when the program runs its own local service.
void setApiBaseUrl(const QString& url);
// A value the program decided at run time (the local PDF service's address and key);
// it wins over the build-time and environment values.
void setRuntimeValue(const QString& name, const QString& value);
// Whether a service address was configured; without one the program runs its own.
bool hasConfiguredService();
} // namespace config
