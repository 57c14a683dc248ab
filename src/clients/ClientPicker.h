#pragma once
#include "nav/AppContext.h"

#include <QJsonArray>
#include <QWidget>

class QPushButton;
class QLineEdit;
class QListWidget;
class QFrame;
class QLabel;

// A searchable drop-down bound to a client id. Loads the portfolio's clients
// once per portfolio; the button shows the chosen client's display name.
class ClientPicker : public QWidget {
    Q_OBJECT
public:
    explicit ClientPicker(AppContext& app, QWidget* parent = nullptr);
    void setCurrentId(const QString& id);
    QString currentId() const { return current_; }
    void setPlaceholder(const QString& text);
    void setSearchPlaceholder(const QString& text);
    void setEmptyText(const QString& text) { empty_ = text; }
    void setGroupHeading(const QString& text) { heading_ = text; }
    void setLabelField(const QString& field) { labelField_ = field; }
    bool isLoading() const { return loading_; }
    // The entries shown for a search text: "display name\nID … • e-mail".
    QStringList entries(const QString& search) const;
    void choose(const QString& id);
    void open();
    QString buttonText() const;

signals:
    void changed(const QString& id);
    void selected(const QJsonObject& client);

private:
    void load();
    void refreshButton();
    void fill();

    AppContext& app_;
    QPushButton* button_;
    QFrame* popup_;
    QLineEdit* search_;
    QLabel* headingLabel_;
    QListWidget* list_;
    QJsonArray clients_;
    qint64 loadedFor_ = 0;
    bool loading_ = false;
    QString current_, placeholder_ = "Search clients…", empty_ = "No clients found.", heading_ = "Clients",
                      labelField_;
};
