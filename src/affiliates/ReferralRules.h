#pragma once
#include <QJsonArray>
#include <QList>
#include <QPair>
#include <QString>

// The referral screen's rules, kept apart from its widgets: shareable addresses, the currency
// figures are shown in, and the order rows are listed in.
namespace referral_rules {
using Tags = QList<QPair<QString, QString>>; // utm_source, utm_medium, utm_campaign and their values

// The address a code is shared under: the link's own destination when it is a valid address
// ("{code}" replaced, aff and the non-empty tags set), else built from the base (with "{code}",
// ending in "aff=", or a plain address to which "aff=" is added).
QString shareableAddress(const QString& code, const QString& destinationUrl, const QString& base,
                         const Tags& tags = {});
// What a link row's copy button copies: the service's public_url, else the address without tags.
QString copyAddress(const QJsonObject& link, const QString& base);
// The base to build addresses from: PUBLIC_LINK_BASE, else the program's sign-up screen.
QString linkBase();

// The first of the candidates that is set, else "ZAR".
QString displayCurrency(const QStringList& candidates);
// Whole cents shown in the currency's style ("R 123,45").
QString money(qint64 cents, const QString& currency);

// Newest first by the first readable of the time fields; an unreadable time sorts as the oldest.
QJsonArray newestFirst(QJsonArray rows, const QStringList& timeFields);
// The payout form's amount: whole cents rounded down, or nothing for 0, negative or unreadable.
std::optional<qint64> payoutCents(const QString& typed);
} // namespace referral_rules
