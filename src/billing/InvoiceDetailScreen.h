#pragma once
#include "nav/AppContext.h"
#include "ui/Screen.h"

#include <QJsonObject>

class DetailShell;
class InvoiceClientCard;
class InvoiceInformationCard;
class InvoiceItemsCard;
class InvoicePaymentsCard;
class InvoiceTotalsCard;
class LineItemEditor;
class QBoxLayout;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class StatusBanners;

// "/invoice/:invoiceId": one invoice on the detail shell, its cards side by side
// (one column on a narrow window): information, lines, transactions, payments
// and credits, client, totals. "Edit Invoice" turns the cards into a form whose
// totals follow every change by the invoice arithmetic.
class InvoiceDetailScreen : public Screen {
    Q_OBJECT
public:
    explicit InvoiceDetailScreen(const ScreenArgs& args);

    const QJsonObject& invoice() const { return invoice_; }
    bool editing() const { return editing_; }
    StatusBanners* banners() const;
    DetailShell* shell() const { return shell_; }
    InvoicePaymentsCard* payments() const { return payments_; }
    void startEditing();
    void cancelEditing();
    void save();
    void send();
    void downloadPdf();
    void printPdf();
    void createCreditNote();
    // The edit form's parts (while editing).
    LineItemEditor* items() const;
    QLineEdit* taxRateField() const;
    QLineEdit* discountField() const;
    QComboBox* statusField() const;
    QString totalText(const QString& name) const; // "Subtotal", "Tax", "Discount", "Total"

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void load();
    void render();
    void showActions();
    void recompute();
    QString currency() const;
    qint64 pid() const;

    AppContext& app_;
    qint64 invoiceId_ = 0;
    QJsonObject invoice_;
    bool editing_ = false, saving_ = false, sending_ = false;
    DetailShell* shell_;
    QPushButton *pdf_, *print_, *send_, *edit_, *credit_, *cancel_, *save_;
    QLabel *draftNote_, *issuedNote_;
    QWidget* body_; // the cards, built again for each state of the invoice
    QBoxLayout* columns_ = nullptr;
    InvoiceInformationCard* information_ = nullptr;
    InvoiceItemsCard* itemsCard_ = nullptr;
    InvoiceClientCard* client_ = nullptr;
    InvoiceTotalsCard* totals_ = nullptr;
    InvoicePaymentsCard* payments_ = nullptr;
};
