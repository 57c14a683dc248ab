#pragma once
#include "nav/AppContext.h"
#include "ui/Screen.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

class ClientPicker;
class LineItemEditor;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class TaxRatePicker;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class StatusBanners;
class StateView;

// "/create-quote" and "/quote/:quoteId": the quote form (client, dates, lines,
// tax, discount, terms, notes) with its totals by the invoice arithmetic as they
// are typed. A new quote is created, then offered for e-mail; an existing one is
// saved, and is read-only once its client accepted or declined it.
class QuoteEditorScreen : public Screen {
    Q_OBJECT
public:
    explicit QuoteEditorScreen(const ScreenArgs& args);

    LineItemEditor* items() const { return items_; }
    ClientPicker* client() const { return client_; }
    QDateEdit* issueDate() const { return issue_; }
    QDateEdit* expiryDate() const { return expiry_; }
    TaxRatePicker* taxRatePicker() const { return taxRate_; }
    QLineEdit* taxRateField() const; // the rate typed where the portfolio has no rates
    QLineEdit* discountField() const { return discount_; }
    QPushButton* submitButton() const { return submit_; }
    // The template the quote's document is drawn with: the built-in one first, then the saved ones.
    QComboBox* templateChooser() const { return template_; }
    StatusBanners* banners() const { return banners_; }
    QString totalText(const QString& name) const; // "Subtotal", "Tax", "Discount", "Total"
    bool isLocked() const { return locked_; }
    QLabel* lockNotice() const { return lockNotice_; }
    qint64 quoteId() const { return quoteId_; }
    // The body the form sends: the active lines, and amounts of 0 left out.
    QJsonObject body() const;
    void submit();
    // The dialog offered after creation ("Send Quote to Client").
    class QDialog* sendDialog() const {
        return sendDialog_;
    }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* detailsCard();
    QWidget* itemsCard();
    QWidget* extrasCard();
    QWidget* previewCard();
    void load();
    void loadServices();
    void fill(const QJsonObject& quote);
    void recompute();
    void loadTaxRates();
    void fetchPdf(bool print);
    void setLocked(bool locked);
    void created(qint64 id, const QJsonObject& quote);
    void showLinks(const QJsonObject& quote);
    qint64 pid() const;
    QString currency() const;

    AppContext& app_;
    const bool creating_;
    qint64 quoteId_ = 0;
    bool locked_ = false, busy_ = false;
    StatusBanners* banners_;
    StateView* state_;
    QWidget *form_, *preview_;
    class QBoxLayout* columns_;
    QLabel* lockNotice_;
    ClientPicker* client_;
    QDateEdit *issue_, *expiry_;
    LineItemEditor* items_;
    TaxRatePicker* taxRate_;
    QLineEdit *discount_, *terms_;
    QPlainTextEdit* notes_;
    QLabel *subtotal_, *taxLabel_, *tax_, *discountValue_, *total_;
    QLabel *previewDates_ = nullptr, *previewBillTo_ = nullptr,
           *previewLines_ = nullptr; // as the client reads it
    QWidget* afterCreate_;
    QList<QPushButton*> documentActions_; // download, print, e-mail: an existing quote's
    QString quoteNumber_;
    QLabel *idLabel_, *respondLink_, *pdfLink_;
    QPushButton* submit_;
    QComboBox* template_ = nullptr;
    class QDialog* sendDialog_ = nullptr;
};
