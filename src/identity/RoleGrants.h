#pragma once
#include <QStringList>
#include <functional>

class QObject;
class ServiceClient;

namespace role_grants {
// Allows (or clears) keys on a role one after another, in the order given; a
// failed grant is logged and the next one follows. progress(done, total) runs
// before each grant and once at the end; finished runs after the last answer.
// Answers for a context that is gone are dropped.
void inTurn(ServiceClient& service, qint64 pid, qint64 roleId, const QStringList& keys, bool allowed,
            QObject* context, std::function<void(int done, int total)> progress,
            std::function<void()> finished);
} // namespace role_grants
