#pragma once
#include <QFrame>
#include <QJsonObject>

struct AppContext;

// "Credit Notes": the credit notes that corrected the invoice, each with its PDF and a way to
// e-mail it to the client. Shown once the invoice has any.
class InvoiceCreditNotesCard : public QFrame {
    Q_OBJECT
public:
    InvoiceCreditNotesCard(AppContext& app, const QJsonObject& invoice, const QString& currency);

signals:
    void failed(const QString& text);
    void succeeded(const QString& text);

private:
    AppContext& app_;
};
