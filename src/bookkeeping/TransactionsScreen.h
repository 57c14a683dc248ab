#pragma once
#include "nav/AppContext.h"
#include "service/JournalOperations.h"
#include "ui/RecordColumn.h"
#include "ui/Screen.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>

class ConfirmDialog;
class DateRangePicker;
class QCheckBox;
class RecordPicker;
class JournalEntryDialog;
class QComboBox;
class QLabel;
class QLineEdit;
class RecordListView;
class QTimer;
class StatusBanners;

// The journal listed: all transactions, or only the allocated or unallocated
// ones, filtered by dates, text and account, a page at a time, exported as CSV,
// for Excel or as a PDF.
// Entries are recorded, edited and deleted here (unallocated ones edited and
// converted), through the journal editor.
class TransactionsScreen : public Screen {
    Q_OBJECT
public:
    // status: "" for every transaction, else "allocated" or "unallocated".
    TransactionsScreen(const ScreenArgs& args, const QString& status);
    const QJsonArray& rows() const;
    QJsonObject pagination() const { return pagination_; }
    RecordListView* list() const { return list_; }
    void setSearch(const QString& text);               // applied at once, as after the pause
    void setDates(const QDate& from, const QDate& to); // an invalid from clears the range
    void setAccount(qint64 accountId);                 // 0 for every account
    RecordPicker* accountPicker() const { return account_; }
    // Writes the current page as CSV (Excel opens the same file); false when it cannot be written.
    bool exportCsv(const QString& path) const;
    // The current page as a PDF table: Date, Description, Reference, Debits, Credits, Status.
    QByteArray pagePdf() const;
    // The journal editor for a new entry (an empty record) or for a listed one.
    JournalEntryDialog* openEditor(const QJsonObject& transaction);
    ConfirmDialog* askDelete(const QJsonObject& transaction);
    StatusBanners* banners() const { return banners_; }

private:
    QList<RecordColumn> columns() const;
    journal_ops::TransactionQuery query(int page) const;
    void load(); // page 1 again, with the filters as they stand
    void exportAs(const QString& kind);
    void loadAccounts();
    void showTitle();

    AppContext& app_;
    QString status_;
    qint64 accountId_ = 0;
    QJsonObject pagination_;
    StatusBanners* banners_;
    QLineEdit* search_;
    QCheckBox* dated_;
    DateRangePicker* dates_;
    RecordPicker* account_;
    QJsonArray accounts_;
    QComboBox *statusBox_ = nullptr, *perPage_;
    QTimer* debounce_;
    QLabel* title_;
    RecordListView* list_;
};
