// The signed-in member's own profile: name and phone, and the picture (a PNG, JPEG, WebP or GIF
// of at most 1 MB, checked by its bytes).
#include "core/Clock.h"
#include "core/Uploads.h"
#include "http/Envelope.h"
#include "http/HttpError.h"
#include "http/Router.h"
#include "http/Validation.h"
#include "identity/Records.h"
#include "storage/Database.h"

#include <QJsonArray>
#include <QRegularExpression>

namespace {
constexpr qsizetype kAvatarLimit = 1024 * 1024;

QString currentPicture(qint64 uid) {
    return sql::scalar("SELECT profile_image FROM users WHERE id = ?", {uid}).toString();
}

// Stores the new picture, points the member at it and drops the old one.
void replacePicture(qint64 uid, const UploadedFile* file) {
    if (file && file->content.size() > kAvatarLimit)
        throw validationError({{"avatar", QJsonArray{"The picture must be under 1 MB."}}});
    const QString old = currentPicture(uid);
    const QString stored = file ? uploads::storePicture(*file, "avatars", "avatar") : QString();
    sql::run("UPDATE users SET profile_image = ?, updated_at = ? WHERE id = ?",
             {stored.isEmpty() ? QVariant() : QVariant(stored), clock_text::now(), uid});
    if (!old.isEmpty()) uploads::remove(old);
}

Reply updateProfile(Request& req) {
    Validation v(req.body);
    const QString first = v.text("first_name", 100), last = v.text("last_name", 100),
                  phone = v.text("phone", 32);
    if (req.body.contains("first_name") && first.isEmpty())
        v.reject("first_name", "The first name is required.");
    static const QRegularExpression phoneForm("^\\+?[0-9 ()-]{0,31}$");
    if (!phoneForm.match(phone).hasMatch())
        v.reject("phone", "A phone number holds digits, blanks, + ( ) and -.");
    v.check();
    const qint64 uid = req.caller.id;
    sql::Transaction tx;
    for (const auto& [column, value] :
         {std::pair{"first_name", first}, {"last_name", last}, {"phone", phone}})
        if (req.body.contains(column))
            sql::run(QStringLiteral("UPDATE users SET %1 = ?, updated_at = ? WHERE id = ?").arg(column),
                     {value, clock_text::now(), uid});
    if (const UploadedFile* avatar = req.file("avatar")) replacePicture(uid, avatar);
    tx.commit();
    return envelope::ok(QJsonObject{{"user", records::user(uid)}}, "Profile saved successfully");
}

Reply uploadAvatar(Request& req) {
    const UploadedFile* avatar = req.file("avatar");
    if (!avatar) throw validationError({{"avatar", QJsonArray{"Choose a picture to upload."}}});
    replacePicture(req.caller.id, avatar);
    const QJsonObject user = records::user(req.caller.id);
    return envelope::ok(QJsonObject{{"avatar_url", user.value("avatar_url")}, {"user", user}},
                        "Avatar updated successfully");
}

Reply deleteAvatar(Request& req) {
    replacePicture(req.caller.id, nullptr);
    return envelope::ok(QJsonObject{{"user", records::user(req.caller.id)}}, "Avatar removed successfully");
}
} // namespace

void registerProfileRoutes(Router& router) {
    router.add("PUT", "/auth/profile", Access::signedIn(), updateProfile);
    router.add("POST", "/auth/profile/avatar", Access::signedIn(), uploadAvatar);
    router.add("DELETE", "/auth/profile/avatar", Access::signedIn(), deleteAvatar);
}
