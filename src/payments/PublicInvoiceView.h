#pragma once
#include "nav/AppContext.h"

#include <QFrame>
#include <QJsonArray>
#include <QJsonObject>

// The invoice as a customer sees it on the pay page: the business with its
// logo, the invoice number, who it is billed to and from, dates, status and
// currency, the lines, the total and the amount due, notes and web site.
class PublicInvoiceView : public QFrame {
    Q_OBJECT
public:
    PublicInvoiceView(AppContext& app, const QJsonObject& portfolio, const QJsonObject& invoice,
                      const QJsonArray& items, const QString& currency, const QString& amountDue,
                      QWidget* parent = nullptr);
};
