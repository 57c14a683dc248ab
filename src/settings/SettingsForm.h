#pragma once
#include <QJsonArray>
#include <QJsonObject>
#include <QWidget>

class QVBoxLayout;

// One category's values as editable rows: each labelled by the service's label for its key (the
// key itself when the service gives none), a switch for a boolean (or "true"/"false" as text), a
// number field within its range, a choice, a one-line field, or a three-line area for a text longer
// than 120 characters. Values come back typed as the service keeps them.
class SettingsForm : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLongText = 120;

    explicit SettingsForm(QWidget* parent = nullptr);
    void show(const QJsonObject& values, const QJsonArray& definitions);
    QJsonObject values() const;
    bool isEmpty() const { return rows_.isEmpty(); }
    // A refusal's messages under their fields; none clears them.
    void showErrors(const QJsonObject& fieldErrors);

private:
    struct Row {
        QString key;
        QString kind; // "boolean", "integer", "number", "choice", "text", "area"
        QWidget* editor;
        class QLabel* error;
    };
    QVBoxLayout* rows_layout_;
    QList<Row> rows_;
};
