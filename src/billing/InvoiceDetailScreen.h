#pragma once
#include "app/AppContext.h"
#include "ui/Screen.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

class QComboBox;
class QDateEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class StatusBanners;
class InvoicePaymentsCard;

// "/invoice/:invoiceId": one invoice with its lines, client, totals, payments,
// credits and transactions; "Edit Invoice" turns the cards into a form whose
// totals follow every change by the invoice arithmetic.
class InvoiceDetailScreen : public Screen {
    Q_OBJECT
public:
    explicit InvoiceDetailScreen(const ScreenArgs& args);

    const QJsonObject& invoice() const { return invoice_; }
    bool editing() const { return editing_; }
    StatusBanners* banners() const { return banners_; }
    InvoicePaymentsCard* payments() const { return payments_; }
    void startEditing();
    void cancelEditing();
    void save();
    void send();
    // The edit form's lines: description, quantity and unit price fields.
    struct LineEditors {
        QLineEdit *description, *quantity, *unitPrice;
        QLabel* total;
        QWidget* row;
    };
    const QList<LineEditors>& lines() const { return lines_; }
    void addLine(const QJsonObject& item = {});
    QLineEdit* taxRateField() const { return taxRate_; }
    QLineEdit* discountField() const { return discount_; }
    QComboBox* statusField() const { return status_; }
    QString totalText(const QString& name) const; // "Subtotal", "Tax", "Discount", "Total"

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void load();
    void loadClients();
    void render();
    QWidget* header();
    QWidget* informationCard();
    QWidget* itemsCard();
    QWidget* clientCard();
    QWidget* totalsCard();
    void recompute();
    QString money(const QJsonValue& amount) const;
    QString currency() const;
    qint64 pid() const;

    AppContext& app_;
    qint64 invoiceId_ = 0;
    QJsonObject invoice_;
    QJsonArray clients_;
    bool editing_ = false, loading_ = true, saving_ = false, sending_ = false;
    QString failure_;
    StatusBanners* banners_;
    QVBoxLayout* page_;
    QWidget* body_ = nullptr;
    class QBoxLayout* columns_ = nullptr; // side by side, or one above the other on a narrow window
    InvoicePaymentsCard* payments_ = nullptr;
    // edit form
    QComboBox *status_ = nullptr, *client_ = nullptr;
    QDateEdit *issue_ = nullptr, *due_ = nullptr;
    QLineEdit *terms_ = nullptr, *taxRate_ = nullptr, *discount_ = nullptr;
    QPlainTextEdit* notes_ = nullptr;
    QVBoxLayout* lineBox_ = nullptr;
    QList<LineEditors> lines_;
    QHash<QString, QLabel*> totals_;
};
