/*
 * Gives a portfolio its default VAT rate and administrator role through a chain of service calls.
 * run decides whether the set-up is due and starts a Run, whose steps go from tax rates to roles
 * to permission definitions to grants, each started from the answer to the one before. The Run is
 * kept alive by the callbacks that hold it. A flag in the local store stops later set-ups, and a
 * shared set of ids stops two at the same time.
 */
#include "PortfolioSetup.h"

#include "RoleGrants.h"
#include "RoleTemplates.h"
#include "TeamRules.h"
#include "core/LocalStore.h"
#include "service/RoleOperations.h"
#include "service/ServiceClient.h"

#include <QJsonArray>
#include <QPointer>
#include <QSet>
#include <QtDebug>
#include <memory>

namespace portfolio_setup {
namespace {

// Both the name and the rate must match, and the rate may be a number or text, as 15 or as 0.15.
// "VAT standard" at "15.00" counts; a "VAT" rate of 0 does not.
bool hasVat(const QJsonArray& rates) {
    for (const QJsonValue& v : rates) {
        const QJsonObject r = v.toObject();
        const double p = r.value("percentage").isString() ? r.value("percentage").toString().toDouble()
                                                          : r.value("percentage").toDouble();
        if (r.value("name").toString().contains("vat", Qt::CaseInsensitive) &&
            (qFuzzyCompare(p, 15.0) || qFuzzyCompare(p, 0.15)))
            return true;
    }
    return false;
}

// Runs the steps one after another; the set-up is marked done when all have ended.
struct Run : std::enable_shared_from_this<Run> {
    // Held by reference, so the service and the store must outlive the last answer.
    ServiceClient& service;
    LocalStore& store;
    qint64 pid;
    // Becomes null when the object is destroyed, so later steps never pass on a dangling pointer.
    QPointer<QObject> context;
    qint64 roleId = 0;

    Run(ServiceClient& s, LocalStore& st, qint64 id, QObject* ctx)
        : service(s), store(st), pid(id), context(ctx) {}

    // A failed read skips the VAT rate, since creating one blindly could make a duplicate, and the
    // chain goes on to the roles. The new rate becomes the default only when the portfolio had
    // none at all.
    void start() {
        auto self = shared_from_this();
        tax_ops::getTaxRates(service, pid, context, [self](const Reply& r) {
            if (!r.ok) {
                qWarning() << "Portfolio set-up: tax rates unreadable:" << r.error.left(200);
                return self->roles();
            }
            const QJsonArray rates = r.list({"rates"});
            if (hasVat(rates)) return self->roles();
            tax_ops::createTaxRate(self->service, self->pid,
                                   {{"name", "VAT"},
                                    {"code", "VAT"},
                                    {"percentage", 15},
                                    {"is_default", rates.isEmpty() ? 1 : 0}},
                                   self->context, [self](const Reply& created) {
                                       if (!created.ok)
                                           qWarning() << "Portfolio set-up: VAT rate not created";
                                       self->roles();
                                   });
        });
    }

    // An existing role named "administrator", in any letter case, ends the set-up without touching
    // its grants.
    void roles() {
        auto self = shared_from_this();
        role_ops::getRoles(service, pid, context, [self](const Reply& r) {
            if (!r) {
                qWarning() << "Portfolio set-up: roles unreadable:" << r.error.left(200);
                return self->finish();
            }
            for (const QJsonValue& v : r.list({"roles"}))
                if (v.toObject().value("name").toString().compare("administrator", Qt::CaseInsensitive) == 0)
                    return self->finish();
            role_ops::createRole(
                self->service, self->pid,
                {{"name", role_templates::byId("admin").name},
                 {"description", role_templates::byId("admin").description},
                 {"is_default", false}},
                self->context, [self](const Reply& created) {
                    const QJsonObject role = created.payload.value("role").toObject();
                    // The id may sit in a nested "role" object or directly in the payload; if it
                    // is in neither, it reads as 0 and the grants are skipped.
                    self->roleId = (role.contains("id") ? role : created.payload).value("id").toInteger();
                    if (!created || self->roleId <= 0) return self->finish();
                    self->definitions();
                });
        });
    }

    void definitions() {
        auto self = shared_from_this();
        role_ops::getPermissionDefinitions(service, pid, context, [self](const Reply& r) {
            if (!r) return self->finish();
            QStringList keys;
            for (const QJsonValue& v : r.list({"definitions"}))
                keys << team_rules::permissionKey(v.toObject());
            // The last callback holds self, which keeps the Run alive until the grants have ended.
            role_grants::inTurn(self->service, self->pid, self->roleId,
                                role_templates::keysFor(role_templates::byId("admin"), keys), true,
                                self->context, {}, [self] { self->finish(); });
        });
    }

    void finish() {
        store.setValue(QStringLiteral("portfolio_%1_initialized").arg(pid), "true");
        running().remove(pid);
    }
    // Covers a chain that ends without finish, as when an answer is dropped: the id is freed and
    // no flag is written, so a later run can try again.
    ~Run() { running().remove(pid); }

    static QSet<qint64>& running() {
        static QSet<qint64> pids; // one set-up per portfolio at a time
        return pids;
    }
};
} // namespace

void run(ServiceClient& service, LocalStore& store, const QJsonObject& portfolio, QObject* context) {
    const qint64 pid = portfolio.value("id").toInteger();
    // Only those who may create rates and roles set them up; for anyone else
    // each step would only be refused.
    const QString role = portfolio.value("role").toString().toLower();
    if (role != "owner" && role != "admin" && role != "administrator") return;
    if (pid <= 0 || store.value(QStringLiteral("portfolio_%1_initialized").arg(pid)) == "true" ||
        Run::running().contains(pid))
        return;
    // Entered before the first request, so a second call made while answers are pending returns
    // above.
    Run::running().insert(pid);
    // start calls shared_from_this, which needs a shared_ptr owner; a Run on the stack would
    // throw.
    std::make_shared<Run>(service, store, pid, context)->start();
}

} // namespace portfolio_setup
