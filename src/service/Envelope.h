#pragma once
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <functional>
#include <optional>

// Reading the service's replies and turning failures into text people read.
namespace envelope {
// The field of `message` when that is an object, else of `data` when that is
// an object, else undefined.
QJsonValue payloadField(const QJsonObject& reply, const QString& field);

// When the `success` inside the reply's `data` is false, reports its `message`
// (or the fallback) and answers true: the screen stops there.
bool replyFailed(const QJsonObject& reply, const std::function<void(const QString&)>& report,
                 const QString& fallback);

// replyFailed, and also a reply whose own `success` is false: reports its
// `message` (or the `message` inside an object `message`, or the fallback).
// For replies that carry no payload to read, where only the outcome counts.
bool replyRefused(const QJsonObject& reply, const std::function<void(const QString&)>& report,
                  const QString& fallback);

// A failure's text as banner text: a text that starts with "{" shows that
// JSON object's `message`; otherwise the text; "An error occurred" when empty.
QString normaliseError(const QString& failure);

// The banner's display rule for a stored error text: one starting with "{"
// shows its `message`, or "An error occurred" when it has none.
QString displayError(const QString& stored);
} // namespace envelope
