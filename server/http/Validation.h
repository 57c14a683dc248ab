#pragma once
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// Reads a JSON body field by field and gathers the errors, answered at once as 422.
class Validation {
public:
    explicit Validation(const QJsonObject& body) : body_(body) {}

    // Trimmed text of a field; numbers are read as their text. Missing gives "".
    QString text(const QString& field) const;
    // As text(), recording "The {field} field is required." when empty.
    QString required(const QString& field);
    // Records an error on a field.
    void reject(const QString& field, const QString& message);
    bool hasErrors() const { return !errors_.isEmpty(); }
    // Throws the 422 when any field failed.
    void check() const;

    static bool isEmail(const QString& text);

private:
    const QJsonObject& body_;
    QJsonObject errors_;
};
