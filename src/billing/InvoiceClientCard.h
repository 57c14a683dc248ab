#pragma once
#include "nav/AppContext.h"

#include <QFrame>
#include <QJsonArray>
#include <QJsonObject>

class QComboBox;
class QLabel;

// "Client Information": the invoice's client as the service names it; in edit
// mode a searchable choice of the portfolio's clients with "New Client" and the
// chosen client's "Bill To" lines.
class InvoiceClientCard : public QFrame {
    Q_OBJECT
public:
    InvoiceClientCard(AppContext& app, const QJsonObject& invoice, bool editing, QWidget* parent = nullptr);
    qint64 clientId() const;

signals:
    void failed(const QString& error); // the client list could not be read

private:
    void loadClients();
    void showBillTo();

    AppContext& app_;
    QJsonObject invoice_;
    QJsonArray clients_;
    QComboBox* client_ = nullptr;
    QLabel* billTo_ = nullptr;
};
