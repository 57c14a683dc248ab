#pragma once
#include <QJsonArray>
#include <QSet>
#include <QStringList>
#include <QToolBox>

// One role's permissions by category: a collapsible section per group (one
// open at a time, the same one after a refresh; at first the one named
// "auth…"), each with "Select All in Section", "Clear Section" and a switch
// per permission. It only shows and asks; the screen talks to the service.
class RolePermissionSections : public QToolBox {
    Q_OBJECT
public:
    explicit RolePermissionSections(QWidget* parent = nullptr);
    // definitions: those the search lets through; allowed: the role's keys;
    // editable: whether switches and section buttons may be used.
    void fill(const QJsonArray& definitions, const QSet<QString>& allowed, bool editable);
    // A switch once the service has answered: its state, usable again when editable.
    void settle(const QString& key, bool allowed, bool editable);

signals:
    void switched(const QString& key, bool on);
    void bulkRequested(const QStringList& keys, bool allowed);

private:
    QWidget* section(const QJsonArray& definitions, const QSet<QString>& allowed, bool editable);
    void clear();

    QString open_;
};
