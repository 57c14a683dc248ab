#pragma once
#include "nav/AppContext.h"

#include <QFrame>

class QLabel;
class QTableWidget;

// "Invoice Transactions": the invoice's completed payment transactions, with
// "Refresh". Its failure stays inside the card.
class InvoiceTransactionsCard : public QFrame {
    Q_OBJECT
public:
    InvoiceTransactionsCard(AppContext& app, qint64 invoiceId, const QString& currency,
                            QWidget* parent = nullptr);
    void load();
    QTableWidget* table() const { return table_; }
    QString stateText() const;

private:
    AppContext& app_;
    qint64 invoiceId_;
    QString currency_;
    QLabel* state_;
    QTableWidget* table_;
};
