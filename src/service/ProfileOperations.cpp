#include "ProfileOperations.h"

#include "ServiceClient.h"

namespace profile_ops {
void updateProfile(ServiceClient& c, const QString& firstName, const QString& lastName, const QString& phone,
                   QObject* ctx, ReplyCallback done) {
    RequestOptions o;
    o.method = "PUT";
    o.form = QList<FormField>{FormField{"first_name", firstName.toUtf8(), {}, {}},
                              FormField{"last_name", lastName.toUtf8(), {}, {}},
                              FormField{"phone", phone.toUtf8(), {}, {}}};
    c.request("/auth/profile", o, ctx, Reply::reader("Failed to save profile", std::move(done)));
}
void uploadAvatar(ServiceClient& c, const QByteArray& jpeg, const QString& fileName, QObject* ctx,
                  ReplyCallback done) {
    RequestOptions o;
    o.method = "POST";
    o.form = QList<FormField>{FormField{"avatar", jpeg, fileName, "image/jpeg"}};
    c.request("/auth/profile/avatar", o, ctx, Reply::reader("Failed to upload avatar", std::move(done)));
}
void deleteAvatar(ServiceClient& c, QObject* ctx, ReplyCallback done) {
    c.request("/auth/profile/avatar", ServiceClient::bare("DELETE"), ctx,
              Reply::reader("Failed to delete avatar", std::move(done)));
}
} // namespace profile_ops
