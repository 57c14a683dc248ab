#pragma once
#include "nav/AppContext.h"
#include "ui/Screen.h"

#include <QJsonObject>

class QDateEdit;
class QLabel;
class QTableWidget;
class StatusBanners;

// A financial statement read from the service: the balance sheet or trial
// balance as of a date, or the profit and loss over a period, with its figures,
// its rows and whether it balances.
class StatementScreen : public Screen {
    Q_OBJECT
public:
    enum Kind { BalanceSheet, ProfitLoss, TrialBalance };
    StatementScreen(const ScreenArgs& args, Kind kind);
    const QJsonObject& statement() const { return statement_; }
    QString figure(const QString& name) const;
    QTableWidget* table() const { return table_; }
    void setDates(const QDate& from, const QDate& to); // from is ignored as of a date

private:
    void load();
    // The statement's document through the PDF service: saved where the user chooses, or opened to print.
    void makePdf(bool print);
    void emailPdf();
    void show();
    void addRow(const QString& name, const QString& first, const QString& second = {},
                bool emphasised = false);

    AppContext& app_;
    Kind kind_;
    QJsonObject statement_;
    StatusBanners* banners_;
    QDateEdit *from_ = nullptr, *to_;
    QHash<QString, QLabel*> figures_;
    QLabel* status_;
    QTableWidget* table_;
    class QPushButton *print_, *download_, *email_;
};
