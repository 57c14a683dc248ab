#pragma once
#include "Envelope.h"

#include <QString>
#include <QStringList>

// Pages the service shows to people without the program (a customer paying an
// invoice or answering a quote): whole HTML documents in one shared style, with
// no script, never framed, never cached.
namespace public_page {
// Text made safe to place in HTML, inside elements and quoted attributes.
QString escape(const QString& text);
// The page: `bodyHtml` is placed in the page's card as given, so every outside
// value in it must have gone through escape(). `formTargets` are the origins a
// form on the page may post to besides this service (a payment gateway).
Reply reply(int status, const QString& title, const QString& bodyHtml, const QStringList& formTargets = {});
} // namespace public_page
