#pragma once
#include <QJsonArray>
#include <QJsonObject>
#include <optional>

// The user and portfolio records as the program reads them.
namespace records {
QJsonObject user(qint64 userId);
// The portfolio as seen by one member: its fields with the member's `role`.
QJsonObject portfolio(qint64 portfolioId, qint64 userId);
// The portfolio with its figures: stats and recent_activity.
QJsonObject portfolioDetail(qint64 portfolioId, qint64 userId);
// Every portfolio the user belongs to, with the list figures.
QJsonArray portfoliosOf(qint64 userId);
// The portfolio a sign-in starts in: the one the user last made current while still a member of
// it, else the first one the user owns, else the first joined.
qint64 currentPortfolioOf(qint64 userId);
// Remembers the portfolio the user works in (the caller checked the membership).
void makeCurrent(qint64 userId, qint64 portfolioId);
// A new portfolio of checked fields (PortfolioFields), owned by the user, with its logo when one
// was stored.
qint64 createPortfolio(qint64 ownerId, const QJsonObject& fields, const QString& logoPath);
// Writes checked fields; with `logo` the logo too (empty: none) and a new logo version.
void updatePortfolio(qint64 portfolioId, const QJsonObject& fields, const std::optional<QString>& logo);
// The stored logo's path, or "".
QString logoOf(qint64 portfolioId);
// Deletes the portfolio and everything that belongs to it.
void deletePortfolio(qint64 portfolioId);
// The payload every sign-in answers with: user, portfolio, tokens, available_portfolios.
QJsonObject signInPayload(qint64 userId);
} // namespace records
