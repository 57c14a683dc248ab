#pragma once
#include "Reply.h"

#include <QByteArray>

class ServiceClient;
class QObject;

// The signed-in member's own profile; each reply carries the `user` as stored.
namespace profile_ops {
void updateProfile(ServiceClient& c, const QString& firstName, const QString& lastName, const QString& phone,
                   QObject* ctx, ReplyCallback done);
void uploadAvatar(ServiceClient& c, const QByteArray& jpeg, const QString& fileName, QObject* ctx,
                  ReplyCallback done);
void deleteAvatar(ServiceClient& c, QObject* ctx, ReplyCallback done);
} // namespace profile_ops
