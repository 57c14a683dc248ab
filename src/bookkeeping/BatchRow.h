#pragma once
#include <Money.h>
#include <QJsonObject>
#include <QList>
#include <QString>

// A plain-language row of the batch grid (an expense, an income or a transfer)
// and how it becomes a balanced two-line entry. No widgets.
struct BatchRow {
    QString key;  // unique within the grid
    QString date; // YYYY-MM-DD
    QString description;
    QString reference;
    QString type = "expense"; // "expense", "income", "transfer"
    QString amount;           // as typed: "1 234,50"
    QString fromAccount;      // account ids as text, empty when unset
    QString toAccount;
    QString categoryAccount;
    QString status = "idle"; // "idle", "pending", "success", "error"
    QString error;
    qint64 createdId = 0;
    int createdLines = -1;
    qint64 importedId = 0;

    static BatchRow fresh(); // today, an expense, a new key
    BatchRow duplicate() const;
    bool isBlank() const; // no description, amount or account
    // The first rule the row breaks, or empty when it can be posted.
    QString problem() const;
    // The entry body: the debit line first, both lines carrying the description.
    //   expense: category ← paid from;  income: deposit to ← category;  transfer: to ← from
    QJsonObject entryBody() const;
    // Changing the type clears the three account fields.
    void setType(const QString& newType);
};

// Sum of the rows' amounts; text that is not an amount counts 0.
Money batchTotal(const QList<BatchRow>& rows);
