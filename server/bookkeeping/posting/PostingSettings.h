#pragma once
#include <QJsonObject>

// Whether a portfolio posts its documents to the ledger, and switching it on with the one-time
// posting of the documents it already holds.
namespace posting_settings {

// Portfolios made since posting came in post from the start; older ones once switched on.
bool enabled(qint64 portfolioId);

// What switching on would post: the documents by kind with their count and amount, and those
// dated in a locked period, which are left out. Nothing is written.
QJsonObject preview(qint64 portfolioId);

// Switches posting on or off. Switching on posts every document not yet posted (a document is
// posted once, however often this runs) and answers what was posted, as preview() does.
QJsonObject change(qint64 portfolioId, qint64 userId, bool on);

// The setting as the program reads it: enabled, history_posted_at.
QJsonObject state(qint64 portfolioId);

} // namespace posting_settings
