#pragma once
#include <QJsonObject>

class ServiceClient;
class LocalStore;
class QObject;

// The first-use set-up of a portfolio's defaults, once per portfolio and
// machine: a 15 % VAT rate and an "Administrator" role holding the
// administrator grants, each made only when the portfolio has none like it.
namespace portfolio_setup {
void run(ServiceClient& service, LocalStore& store, const QJsonObject& portfolio, QObject* context);
} // namespace portfolio_setup
