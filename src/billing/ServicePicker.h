#pragma once
#include <QJsonArray>
#include <QJsonObject>
#include <QWidget>

class QPushButton;
class RecordPicker;

// The kit's record picker over the catalogue's services, for one line: the
// button opens a search over the services (name and description; matched on
// the name, any case); choosing one hands it to the line. The button keeps
// saying "Service…", as each choice fills the line rather than staying chosen.
class ServicePicker : public QWidget {
    Q_OBJECT
public:
    explicit ServicePicker(QWidget* parent = nullptr);
    // The catalogue; `loading` shows "Loading…" until it has come.
    void setServices(const QJsonArray& services, bool loading);
    // What the list shows for a search text: "name\ndescription" per service.
    QStringList entries(const QString& search) const;
    void open();
    void choose(int index); // index into the services
    QPushButton* button() const;
    RecordPicker* picker() const { return picker_; }

signals:
    void picked(const QJsonObject& service);

private:
    QJsonArray matching(const QString& search) const;

    RecordPicker* picker_;
    QJsonArray services_;
};
