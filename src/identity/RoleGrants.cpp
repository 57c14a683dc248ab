/*
 * Sends one permission change at a time: next() issues the request for the key at index done, and
 * the answer advances done and calls next() again until the list is used up. The pending callback
 * holds the shared pointer that keeps the Run alive between answers.
 */
#include "RoleGrants.h"

#include "service/RoleOperations.h"

#include <QDebug>
#include <memory>

namespace role_grants {
namespace {
struct Run : std::enable_shared_from_this<Run> {
    ServiceClient& service;
    qint64 pid, roleId;
    QStringList keys;
    bool allowed;
    QObject* context;
    std::function<void(int, int)> progress;
    std::function<void()> finished;
    int done = 0;

    Run(ServiceClient& s, qint64 p, qint64 r, QStringList k, bool a, QObject* ctx)
        : service(s), pid(p), roleId(r), keys(std::move(k)), allowed(a), context(ctx) {}
    void next() {
        if (progress) progress(done, int(keys.size()));
        // An empty key list ends here at once: progress reports (0, 0) and finished runs before
        // inTurn() returns.
        if (done == keys.size()) {
            if (finished) finished();
            return;
        }
        auto self = shared_from_this();
        role_ops::setRolePermission(
            service, pid, roleId, keys.at(done), allowed, context, [self](const Reply& r) {
                if (!r) qWarning() << "Role permission not changed:" << self->keys.at(self->done);
                // Counts a refused key too, or the same key would be sent again without end.
                ++self->done;
                self->next();
            });
    }
};
} // namespace

void inTurn(ServiceClient& service, qint64 pid, qint64 roleId, const QStringList& keys, bool allowed,
            QObject* context, std::function<void(int, int)> progress, std::function<void()> finished) {
    auto run = std::make_shared<Run>(service, pid, roleId, keys, allowed, context);
    run->progress = std::move(progress);
    run->finished = std::move(finished);
    run->next();
}
} // namespace role_grants
