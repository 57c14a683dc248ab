#pragma once
#include <QDateTime>
#include <QJsonObject>
#include <QString>

// The financial statements as printable HTML documents, from the statement the
// service computes: the program makes its PDFs from them and the service its
// e-mailed ones, so both are the same document.
namespace statement_document {

enum class Kind { BalanceSheet, ProfitLoss, TrialBalance };

// The portfolio as the documents show it, from a portfolio record.
struct Business {
    QString name; // trading_name, else name, else "Portfolio"
    QString role; // role, else "Active workspace"
    QString logoUrl;
    QString industry, email, phone, address;
    QString currency;         // "ZAR" unless the portfolio names another
    QString initials() const; // first letters of the first two words, else "PF"
};
Business business(const QJsonObject& portfolio);

struct Page {
    QString format = "A4";
    bool landscape = false;
    QString margin; // CSS margin text
};
// The page each statement prints on (a monthly profit and loss of more than four months turns).
Page page(Kind kind, const QJsonObject& statement, bool monthly);

// The statement's document; `monthly` shows the profit and loss month by month.
QString html(Kind kind, const QJsonObject& statement, const Business& business, const QDateTime& generatedAt,
             bool monthly = false);

// The file name the PDF is saved or sent under ("balance-sheet_12_2026-02-28.pdf").
QString fileName(Kind kind, qint64 portfolioId, const QJsonObject& statement, bool monthly = false);

} // namespace statement_document
