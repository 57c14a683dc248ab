#pragma once
#include <QJsonObject>
#include <QString>
#include <stdexcept>

// Thrown by handlers and helpers to end a request with a failure envelope.
struct HttpError {
    int status;
    QString message;
    QJsonObject errors;
};

// 422 naming the fields that failed validation.
inline HttpError validationError(const QJsonObject& fieldErrors,
                                 const QString& message = "Validation failed") {
    return HttpError{422, message, fieldErrors};
}
