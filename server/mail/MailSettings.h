#pragma once
#include "core/SmtpSender.h"

#include <QJsonObject>

// A portfolio's own mail server: host, port, security, user, password (sealed with the
// server's key, never answered), sender name and address.
namespace mail_settings {

// What the settings screen shows: the fields, "password_set" in place of the password,
// and "configured" (false with the other fields empty when none is saved).
QJsonObject shown(qint64 portfolioId);
// Saves from a request body (422 naming the fields); an empty password keeps the stored one.
void save(qint64 portfolioId, const QJsonObject& body);
void remove(qint64 portfolioId);
// The relay a portfolio's mail goes through, opened: its own, else the server's (fallback).
SmtpSettings relay(qint64 portfolioId, const SmtpSettings& fallback);

} // namespace mail_settings
