#pragma once
#include "nav/AppContext.h"
#include "ui/DetailShell.h"

#include <QJsonObject>

class SearchTable;

// "Invoices" or "Services" of a client: rows of the loaded ClientDetails,
// filtered on the device by the tab's search box.
class ClientRecordsTab : public DetailTab {
    Q_OBJECT
public:
    enum Kind { Invoices, Services };
    ClientRecordsTab(Kind kind, AppContext& app, const QJsonObject& details, QWidget* parent = nullptr);
    void load() override;
    SearchTable* table() const { return table_; }

private:
    Kind kind_;
    AppContext& app_;
    const QJsonObject& details_;
    SearchTable* table_;
    QList<qint64> ids_; // the invoices shown, in order
};
