#pragma once
#include <QString>
#include <QUrlQuery>
#include <QVariantMap>

// Where the window is: path, query, fragment and the navigation state handed
// along (the guard hands the attempted location as "from").
struct Location {
    QString path = "/";
    QUrlQuery query;
    QString fragment;
    QVariantMap state;

    // "/invoice/42?tab=items#top" → path, query, fragment.
    static Location parse(const QString& text, const QVariantMap& state = {});
    QString toString() const; // path with query and fragment
    QString queryValue(const QString& key) const { return query.queryItemValue(key, QUrl::FullyDecoded); }
    bool operator==(const Location& other) const { return toString() == other.toString(); }
};
