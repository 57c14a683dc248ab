#include "Location.h"

Location Location::parse(const QString& text, const QVariantMap& state) {
    Location loc;
    QString rest = text.trimmed();
    const qsizetype hash = rest.indexOf('#');
    if (hash >= 0) {
        loc.fragment = rest.mid(hash + 1);
        rest = rest.left(hash);
    }
    const qsizetype question = rest.indexOf('?');
    if (question >= 0) {
        loc.query = QUrlQuery(rest.mid(question + 1));
        rest = rest.left(question);
    }
    if (!rest.startsWith('/')) rest.prepend('/');
    loc.path = rest;
    loc.state = state;
    return loc;
}

QString Location::toString() const {
    QString text = path;
    if (!query.isEmpty()) text += '?' + query.toString(QUrl::FullyEncoded);
    if (!fragment.isEmpty()) text += '#' + fragment;
    return text;
}
