#pragma once
#include "nav/AppContext.h"
#include "ui/Screen.h"

#include <QJsonArray>
#include <QJsonObject>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimer;
class StatusBanners;

// The journal listed: all transactions, or only the allocated or unallocated
// ones, filtered by dates, text and account, a page at a time, exported as CSV.
class TransactionsScreen : public Screen {
    Q_OBJECT
public:
    // status: "" for every transaction, else "allocated" or "unallocated".
    TransactionsScreen(const ScreenArgs& args, const QString& status);
    const QJsonArray& rows() const { return rows_; }
    QJsonObject pagination() const { return pagination_; }
    QTableWidget* table() const { return table_; }
    void setSearch(const QString& text); // applied at once, as after the pause
    void setDates(const QString& from, const QString& to);
    void goToPage(int page);
    // Writes the current page as CSV; false when the file cannot be written.
    bool exportCsv(const QString& path) const;

private:
    void load();
    void show();

    AppContext& app_;
    QString status_;
    qint64 accountId_ = 0;
    int page_ = 1;
    int loads_ = 0;
    QJsonArray rows_;
    QJsonObject pagination_;
    StatusBanners* banners_;
    QLineEdit *search_, *from_, *to_;
    QComboBox *statusBox_ = nullptr, *perPage_;
    QTimer* debounce_;
    QLabel *title_, *empty_, *pageLabel_;
    QPushButton *prev_, *next_;
    QTableWidget* table_;
};
