#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <optional>

// The outcome of one call, handed to the caller's callback on the GUI thread.
// ok false is a failed call (no connection, a failure status, a body that is
// not JSON): `error` holds the text screens put through the error normaliser,
// and a failure status keeps its `status` and parsed `body` (0 and nothing
// when the service never answered).
// A reply whose `success` is false is still ok: the screen decides.
struct ServiceResult {
    bool ok = false;
    int status = 0;
    QJsonValue body; // the parsed JSON body
    QByteArray raw;  // the body's bytes (authenticatedFetch, downloads)
    QString error;

    QJsonObject envelope() const { return body.toObject(); }
};

using ServiceCallback = std::function<void(const ServiceResult&)>;
using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// One part of a multipart form: a text field, or a file when filename is set.
struct FormField {
    QString name;
    QByteArray value;
    QString filename;
    QString contentType;
};

// What a call sends. A form travels as multipart, with the type the transport sets.
struct RequestOptions {
    QString method = "GET";
    std::optional<QByteArray> json;
    std::optional<QList<FormField>> form;
    HeaderList headers;
};
