#pragma once
#include "nav/AppContext.h"

#include <QJsonArray>
#include <QWidget>

class RecordPicker;

// The kit's record picker over the portfolio's clients, bound to a client id.
// Loads the clients once per portfolio and searches them on the device (ID,
// name, e-mail); the button shows the chosen client's display name.
class ClientPicker : public QWidget {
    Q_OBJECT
public:
    explicit ClientPicker(AppContext& app, QWidget* parent = nullptr);
    void setCurrentId(const QString& id);
    QString currentId() const { return current_; }
    void setPlaceholder(const QString& text);
    void setSearchPlaceholder(const QString& text);
    void setEmptyText(const QString& text);
    void setGroupHeading(const QString& text);
    void setLabelField(const QString& field) { labelField_ = field; }
    bool isLoading() const { return loading_; }
    // The entries shown for a search text: "display name\nID … • e-mail".
    QStringList entries(const QString& search) const;
    void choose(const QString& id);
    void open();
    QString buttonText() const;
    RecordPicker* picker() const { return picker_; }

signals:
    void changed(const QString& id);
    void selected(const QJsonObject& client);

private:
    void load();
    QJsonArray matching(const QString& search) const;
    QJsonObject client(const QString& id) const;

    AppContext& app_;
    RecordPicker* picker_;
    QJsonArray clients_;
    QString error_, current_, labelField_;
    qint64 loadedFor_ = 0;
    bool loading_ = false;
};
