#pragma once
#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrlQuery>

struct UploadedFile {
    QString field;
    QString filename;
    QString contentType;
    QByteArray content;
};

// The signed-in user making the call, filled in by the router for signed routes.
struct Caller {
    qint64 id = 0;
    QString email;
    QString globalRole;
};

// The caller's place in the portfolio a portfolio-scoped route works on.
struct Membership {
    qint64 portfolioId = 0;
    QString role; // "owner", "admin", "editor", "viewer"
    bool isOwner = false;
};

struct Request {
    QString method;
    QString path; // below /v1, without the query
    QHash<QString, QString> params;
    QUrlQuery query;
    QJsonObject body; // the JSON body, or the text fields of a multipart form
    QList<UploadedFile> files;
    QByteArray rawBody; // an url-encoded form exactly as sent, fields in order (signed notifications)
    QString authorization;
    QString remoteAddress;
    QString userAgent; // the browser's description, kept as evidence where a person signs
    Caller caller;
    Membership membership;

    // A path parameter that must be a positive whole number; anything else is 404.
    qint64 idParam(const QString& name) const;
    QString queryValue(const QString& key) const { return query.queryItemValue(key, QUrl::FullyDecoded); }
    const UploadedFile* file(const QString& field) const;
};
