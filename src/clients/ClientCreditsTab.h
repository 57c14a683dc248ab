#pragma once
#include "nav/AppContext.h"
#include "ui/DetailShell.h"

#include <QJsonArray>

class QLabel;
class QLineEdit;
class QPushButton;
class SearchTable;

// "Credits" of a client: the available credit, one amount and note shared by
// "Add" and "Remove", and the credit history. After a change the balance and
// the history are read again; a refusal leaves the form and figures as they were.
class ClientCreditsTab : public DetailTab {
    Q_OBJECT
public:
    ClientCreditsTab(AppContext& app, qint64 clientId, bool sample, QWidget* parent = nullptr);
    void load() override;
    void change(bool adding, const QString& amount, const QString& notes);
    QString balanceText() const;
    QList<QStringList> historyRows() const;

signals:
    // The balance as shown: "…" while it loads, "—" when it could not be read.
    void balanceChanged(const QString& text);

private:
    void showRows();

    AppContext& app_;
    qint64 clientId_;
    bool sample_;
    QString balance_ = "…";
    QJsonArray history_;
    QLabel* balanceLabel_;
    QLineEdit *amount_, *notes_;
    QPushButton *add_, *remove_;
    SearchTable* table_;
};
