#pragma once
#include <QJsonArray>
#include <QJsonObject>
#include <QWidget>

class QFrame;
class QLineEdit;
class QListWidget;
class QPushButton;

// A searchable list of the catalogue's services for one line: the button opens
// a search box over the services (name and description; matched on the name,
// any case) with "Close"; choosing one hands it to the line.
class ServicePicker : public QWidget {
    Q_OBJECT
public:
    explicit ServicePicker(QWidget* parent = nullptr);
    // The catalogue; `loading` shows "Loading..." until it has come.
    void setServices(const QJsonArray& services, bool loading);
    // What the list shows for a search text: "name\ndescription" per service.
    QStringList entries(const QString& search) const;
    void open();
    void choose(int index); // index into the services
    QPushButton* button() const { return button_; }

signals:
    void picked(const QJsonObject& service);

private:
    void fill();

    QPushButton* button_;
    QFrame* popup_;
    QLineEdit* search_;
    QListWidget* list_;
    QJsonArray services_;
    bool loading_ = false;
};
