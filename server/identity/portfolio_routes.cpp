// Portfolios: the caller's list, create, read, update, delete, the logo, and
// what the caller may do in one.
#include "PortfolioFields.h"
#include "Records.h"
#include "core/Uploads.h"
#include "http/HttpError.h"
#include "http/Router.h"
#include "storage/Database.h"

#include <QJsonArray>

namespace {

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
    const qint64 pid = records::createPortfolio(req.caller.id, fields, logoPath);
    return portfolioReply(pid, req.caller.id, "Portfolio created successfully", 201);
}

// The portfolio the caller works in from now on, which signing in again opens.
Reply makeCurrent(Request& req) {
    records::makeCurrent(req.caller.id, req.membership.portfolioId);
    return envelope::ok(
        QJsonObject{{"portfolio", records::portfolio(req.membership.portfolioId, req.caller.id)}},
        "Portfolio made current");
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
    // One transaction: the new logo, the portfolio naming it and the old one gone, so uploads at
    // once leave no picture that nothing names.
    sql::Transaction tx;
    const QString oldLogo = records::logoOf(pid);
    const QString newLogo = logo ? uploads::storePicture(*logo, "logos", "logo") : QString();
    records::updatePortfolio(
        pid, fields, !newLogo.isEmpty() || removeLogo ? std::optional<QString>(newLogo) : std::nullopt);
    if ((!newLogo.isEmpty() || removeLogo) && !oldLogo.isEmpty()) uploads::remove(oldLogo);
    tx.commit();
    return portfolioReply(pid, req.caller.id, "Portfolio updated successfully");
}

Reply deletePortfolio(Request& req) {
    if (!req.membership.isOwner)
        throw HttpError{403,
                        "Only the portfolio's owner may delete it",
                        {{"required_permissions", QJsonArray{"portfoliocontroller.destroy"}}}};
    const qint64 pid = req.membership.portfolioId;
    const QString logo = records::logoOf(pid);
    records::deletePortfolio(pid);
    if (!logo.isEmpty()) uploads::remove(logo); // the portfolio is gone: nothing names it any more
    return envelope::ok(QJsonObject{{"id", pid}}, "Portfolio deleted successfully");
}

Reply uploadLogo(Request& req, const QString& field) {
    const qint64 pid = req.membership.portfolioId;
    const UploadedFile* file = req.file(field);
    if (!file) throw validationError({{field, QJsonArray{"Choose a picture to upload."}}});
    sql::Transaction tx; // as in updatePortfolio: no picture left that nothing names
    const QString old = records::logoOf(pid);
    const QString stored = uploads::storePicture(*file, "logos", field);
    records::updatePortfolio(pid, {}, stored);
    if (!old.isEmpty()) uploads::remove(old);
    tx.commit();
    const QString version = records::portfolio(pid, req.caller.id).value("logo_version").toString();
    return envelope::ok(
        QJsonObject{{"logo_url", stored}, {"public_logo_url", "/public" + stored}, {"logo_version", version}},
        "Logo uploaded");
}

Reply deleteLogo(Request& req) {
    const qint64 pid = req.membership.portfolioId;
    sql::Transaction tx;
    const QString old = records::logoOf(pid);
    records::updatePortfolio(pid, {}, QString());
    if (!old.isEmpty()) uploads::remove(old);
    tx.commit();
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
    router.add("POST", "/portfolios/:pid/current", Access::portfolio("portfoliocontroller.show"),
               makeCurrent);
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
