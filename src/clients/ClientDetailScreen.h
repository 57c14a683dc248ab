#pragma once
#include "app/AppContext.h"
#include "ui/Screen.h"

#include <QJsonArray>
#include <QJsonObject>

class QLabel;
class QLineEdit;
class QTabWidget;
class QVBoxLayout;
class QPushButton;
class SearchTable;
class StatusBanners;
class ClientPicker;
class ClientEditDialog;

// "/clients/:clientId" (and "/debug/clients/:clientId" without a session):
// one client's details in six tabs. "?mock=1" shows a fixed sample;
// "?debug=1" (or a debug path) adds a card describing the session, never a token's value.
class ClientDetailScreen : public Screen {
    Q_OBJECT
public:
    explicit ClientDetailScreen(const ScreenArgs& args);
    const QJsonObject& details() const { return details_; }
    QString balanceText() const;
    QList<QStringList> creditHistoryRows() const;
    QList<QStringList> quoteRows() const;
    QString debugText() const;
    QTabWidget* tabs() const { return tabs_; }
    ClientEditDialog* openEdit();
    // What the credit forms do.
    void addCredit(const QString& amount, const QString& notes);
    void removeCredit(const QString& amount, const QString& notes);
    StatusBanners* banners() const { return banners_; }

private:
    void loadDetails();
    void loadQuotes();
    void loadCredits();
    void loadTransactions();
    void showDetails();
    void showInvoices();
    void showServices();
    void showTransactions();
    void showCredits();
    void showDebug();
    QWidget* summaryTab();
    QWidget* creditsTab();
    void changeCredit(bool adding, const QString& amount, const QString& notes);
    QString money(const QJsonValue& value, const QString& currency = {}) const;
    qint64 portfolioId() const;

    AppContext& app_;
    qint64 id_;
    bool mock_, debug_;
    QJsonObject details_;
    QJsonArray quotes_, history_, transactions_;
    QJsonValue balance_;
    bool balanceLoading_ = false;
    int quotePage_ = 1, quotePages_ = 1, transactionPage_ = 1, transactionPages_ = 1;
    QString error_;
    QLabel* title_;
    QTabWidget* tabs_;
    QLabel* noDetails_;
    QWidget* summary_;
    SearchTable *invoices_, *transactionsTable_, *services_, *quotesTable_, *historyTable_;
    QLabel* balanceLabel_;
    QLineEdit *creditAmount_, *creditNotes_;
    QPushButton *addButton_, *removeButton_;
    QLabel* debugLabel_ = nullptr;
    StatusBanners* banners_;
    ClientPicker* picker_;
};
