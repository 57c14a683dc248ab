#pragma once
#include "nav/AppContext.h"
#include "ui/Screen.h"

#include <QJsonObject>
#include <QUrlQuery>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QWidget;
class RecordListView;
class StatusBanners;

// "/quotes": the portfolio's quotes, twenty a page from the service with its
// search and status filter, a date filter over the loaded page, and the actions
// on each quote (edit, mark as sent, e-mail, convert into an invoice, delete).
class QuoteListScreen : public Screen {
    Q_OBJECT
public:
    explicit QuoteListScreen(const ScreenArgs& args);

    RecordListView* list() const { return list_; }
    StatusBanners* banners() const { return banners_; }
    QLineEdit* search() const { return search_; }
    QComboBox* statusFilter() const { return status_; }
    QComboBox* dateFilter() const { return dateRange_; }
    // The query the last page was asked for.
    QUrlQuery lastQuery() const { return lastQuery_; }

    void markSent(const QJsonObject& quote);
    void email(const QJsonObject& quote);
    void convert(const QJsonObject& quote);
    class QDialog* askDelete(const QJsonObject& quote);

private:
    QWidget* buildFilters();
    qint64 pid() const;

    AppContext& app_;
    StatusBanners* banners_;
    RecordListView* list_;
    QLineEdit* search_;
    QComboBox *status_, *dateRange_;
    QWidget* custom_;
    QDateEdit *from_, *to_;
    QUrlQuery lastQuery_;
    QString appliedSearch_;
};
