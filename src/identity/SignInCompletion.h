#pragma once
#include "nav/AppContext.h"

#include <QJsonObject>
#include <functional>

class QObject;

// What every way of signing in does with the service's sign-in payload.
namespace sign_in {
enum class Way { Password, Google, Registration };

// The payload of a sign-in reply: data when it has a user, else message when it
// has a user, else the data inside message.
QJsonObject loginPayload(const QJsonObject& reply);

// Where a finished sign-in goes: "redirectAfterLogin" (removed), else the
// guard's "from", else the fallback.
QString destination(AppContext& app, const QString& fallback = "/dashboard");

// Completes the sign-in: stores the tokens, builds the portfolio list (and, for
// a password sign-in, refreshes it from the service), calls login on the
// session and replaces the location with "redirectAfterLogin", else `fallback`
// when given, else the guard's "from" or "/dashboard"; a user without a
// portfolio goes to "/portfolios" to create one. `unexpected` is shown through
// `fail` when the payload lacks the user or the tokens.
void complete(AppContext& app, QJsonObject payload, Way way, QObject* context, const QString& unexpected,
              const std::function<void(const QString&)>& fail, const QString& fallback = {});
} // namespace sign_in
