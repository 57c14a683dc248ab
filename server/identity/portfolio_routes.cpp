// Portfolios: the caller's list, create, read, update, delete, the logo, and
// what the caller may do in one.
#include "PortfolioFields.h"
#include "Records.h"
#include "core/Clock.h"
#include "core/Uploads.h"
#include "http/HttpError.h"
#include "http/Router.h"
#include "storage/Database.h"

#include <QJsonArray>

namespace {

QVariant bindable(const QJsonValue& v) {
    return v.isNull() || v.isUndefined() ? QVariant() : QVariant(v.toString());
}

Reply listPortfolios(Request& req) {
    // The list stands in data and at the top level, where the sign-in looks for it.
    const QJsonArray list = records::portfoliosOf(req.caller.id);
    Reply reply = envelope::ok(QJsonObject{{"portfolios", list}});
    reply.body.insert("portfolios", list);
    return reply;
}

Reply portfolioReply(qint64 pid, qint64 userId, const QString& message, int status = 200) {
    return envelope::ok(QJsonObject{{"portfolio", records::portfolioDetail(pid, userId)}}, message, status);
}

Reply createPortfolio(Request& req) {
    const QJsonObject fields = portfolio_fields::validated(req.body, true);
    const UploadedFile* logo = req.file("logo");
    const QString logoPath = logo ? uploads::storePicture(*logo, "logos", "logo") : QString();
    const QString now = clock_text::now();
    QStringList columns{"owner_id", "created_at", "updated_at"};
    QVariantList values{req.caller.id, now, now};
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        columns << it.key();
        values << bindable(it.value());
    }
    if (!logoPath.isEmpty()) {
        columns << "logo_url"
                << "logo_version";
        values << logoPath << now;
    }
    sql::Transaction tx;
    const qint64 pid = sql::insert(QStringLiteral("INSERT INTO portfolios (%1) VALUES (%2)")
                                       .arg(columns.join(", "), QStringList(columns.size(), "?").join(", ")),
                                   values);
    sql::run(
        "INSERT INTO portfolio_members (portfolio_id, user_id, role, created_at) VALUES (?, ?, 'owner', ?)",
        {pid, req.caller.id, now});
    tx.commit();
    return portfolioReply(pid, req.caller.id, "Portfolio created successfully", 201);
}

Reply showPortfolio(Request& req) {
    return portfolioReply(req.membership.portfolioId, req.caller.id, "OK");
}

Reply updatePortfolio(Request& req) {
    const qint64 pid = req.membership.portfolioId;
    const QJsonObject fields = portfolio_fields::validated(req.body, false);
    const bool removeLogo = (req.body.contains("logo_url") && req.body.value("logo_url").isNull()) ||
                            (req.body.contains("logoUrl") && req.body.value("logoUrl").isNull());
    const UploadedFile* logo = req.file("logo");
    const QString newLogo = logo ? uploads::storePicture(*logo, "logos", "logo") : QString();
    const QString oldLogo = sql::scalar("SELECT logo_url FROM portfolios WHERE id = ?", {pid}).toString();
    const QString now = clock_text::now();
    QStringList sets{"updated_at = ?"};
    QVariantList values{now};
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        sets << it.key() + " = ?"; // column names come from the fixed list, never from the request
        values << bindable(it.value());
    }
    if (!newLogo.isEmpty() || removeLogo) {
        sets << "logo_url = ?"
             << "logo_version = ?";
        values << (newLogo.isEmpty() ? QVariant() : QVariant(newLogo)) << now;
    }
    values << pid;
    sql::run(QStringLiteral("UPDATE portfolios SET %1 WHERE id = ?").arg(sets.join(", ")), values);
    if ((!newLogo.isEmpty() || removeLogo) && !oldLogo.isEmpty()) uploads::remove(oldLogo);
    return portfolioReply(pid, req.caller.id, "Portfolio updated successfully");
}

Reply deletePortfolio(Request& req) {
    if (!req.membership.isOwner)
        throw HttpError{403,
                        "Only the portfolio's owner may delete it",
                        {{"required_permissions", QJsonArray{"portfoliocontroller.destroy"}}}};
    const qint64 pid = req.membership.portfolioId;
    const QString logo = sql::scalar("SELECT logo_url FROM portfolios WHERE id = ?", {pid}).toString();
    sql::Transaction tx; // everything that belongs to the portfolio goes with it
    sql::run("DELETE FROM portfolios WHERE id = ?", {pid});
    tx.commit();
    if (!logo.isEmpty()) uploads::remove(logo);
    return envelope::ok(QJsonObject{{"id", pid}}, "Portfolio deleted successfully");
}

Reply uploadLogo(Request& req, const QString& field) {
    const qint64 pid = req.membership.portfolioId;
    const UploadedFile* file = req.file(field);
    if (!file) throw validationError({{field, QJsonArray{"Choose a picture to upload."}}});
    const QString stored = uploads::storePicture(*file, "logos", field);
    const QString old = sql::scalar("SELECT logo_url FROM portfolios WHERE id = ?", {pid}).toString();
    const QString now = clock_text::now();
    sql::run("UPDATE portfolios SET logo_url = ?, logo_version = ?, updated_at = ? WHERE id = ?",
             {stored, now, now, pid});
    if (!old.isEmpty()) uploads::remove(old);
    return envelope::ok(
        QJsonObject{{"logo_url", stored}, {"public_logo_url", "/public" + stored}, {"logo_version", now}},
        "Logo uploaded");
}

Reply deleteLogo(Request& req) {
    const qint64 pid = req.membership.portfolioId;
    const QString old = sql::scalar("SELECT logo_url FROM portfolios WHERE id = ?", {pid}).toString();
    const QString now = clock_text::now();
    sql::run("UPDATE portfolios SET logo_url = NULL, logo_version = ?, updated_at = ? WHERE id = ?",
             {now, now, pid});
    if (!old.isEmpty()) uploads::remove(old);
    return envelope::ok(QJsonObject{}, "Logo removed");
}

Reply publicFile(Request& req) {
    const auto file = uploads::read(req.params.value("folder"), req.params.value("name"));
    if (!file) return envelope::fail(404, "File not found");
    Reply reply;
    reply.file = file->first;
    reply.contentType = file->second;
    return reply;
}

} // namespace

void registerPortfolioRoutes(Router& router) {
    router.add("GET", "/portfolios", Access::signedIn(), listPortfolios);
    router.add("POST", "/portfolios", Access::signedIn(), createPortfolio);
    router.add("GET", "/portfolios/:pid", Access::portfolio("portfoliocontroller.show"), showPortfolio);
    router.add("PATCH", "/portfolios/:pid", Access::portfolio("portfoliocontroller.update"), updatePortfolio);
    router.add("PUT", "/portfolios/:pid", Access::portfolio("portfoliocontroller.update"), updatePortfolio);
    router.add("DELETE", "/portfolios/:pid", Access::portfolio("portfoliocontroller.destroy"),
               deletePortfolio);
    router.add("POST", "/portfolios/:pid/logo", Access::portfolio("portfoliocontroller.uploadlogo"),
               [](Request& r) { return uploadLogo(r, "logo"); });
    router.add("POST", "/portfolios/:pid/logo/avatar", Access::portfolio("portfoliocontroller.uploadlogo"),
               [](Request& r) { return uploadLogo(r, "avatar"); });
    router.add("DELETE", "/portfolios/:pid/logo", Access::portfolio("portfoliocontroller.deletelogo"),
               deleteLogo);
    router.add("GET", "/public/:folder/:name", Access::open(), publicFile);
}
