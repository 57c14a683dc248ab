#pragma once
#include "RecordColumn.h"
#include "service/Reply.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QTimer>
#include <QUrlQuery>
#include <QWidget>
#include <functional>

class AuthSession;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class RecordListView;

// A choice filter of a list page: the query key it sets and its choices
// (value, text); the first choice, with an empty value, stands for "all".
struct ListFilter {
    QString key;
    QString label; // the drop-down's accessible name and tooltip
    QList<QPair<QString, QString>> choices;
};

// What a list page asks the service for: the typed search, the chosen
// filters (only those set), the sort a header click asked for, and the page.
struct ListQuery {
    QString search;
    QHash<QString, QString> filters;
    QString sort;
    int page = 1;
    int limit = 20;
    // search, filters, sort, page and limit as query items ("search", the filter keys,
    // "sort", "page", "limit"); empty values left out.
    QUrlQuery toUrlQuery() const;
};

// A module's list screen as the kit builds it: a header (title, a muted line
// and the actions at the right), a filter bar (a search box that asks again
// 300 ms after the last key, the choice filters), and the list view with its
// service-side pages and loading, empty and error ("Retry") states. It loads
// page 1 again whenever the search, a filter, the sort or the current
// portfolio changes.
class ListPage : public QWidget {
    Q_OBJECT
public:
    using Fetch = std::function<void(const ListQuery& query, QObject* context, ReplyCallback done)>;
    static constexpr int kSearchDelayMs = 300;

    // session: the window's session; a change of portfolio loads the list again (nullptr: none).
    ListPage(const QString& title, QList<RecordColumn> columns, AuthSession* session,
             QWidget* parent = nullptr);

    void setSubtitle(const QString& text);
    // A button at the header's right, in the order added; kind "primary" or "".
    QPushButton* addAction(const QString& text, const QString& kind = "primary");
    // The search box; an empty placeholder hides it.
    void setSearchPlaceholder(const QString& text);
    void addFilter(const ListFilter& filter);
    // A screen's own piece in the filter bar (a date range…), after the filters.
    void addToFilterBar(QWidget* widget);
    // Where rows come from: fetch, the keys the rows may stand under, the page size.
    void setSource(Fetch fetch, QStringList listKeys, int limit = 20);
    void setEmptyText(const QString& title, const QString& text = {}, const QString& actionText = {});
    // The empty text while a search or filter is set ("No invoices match your filters").
    void setNoMatchText(const QString& title, const QString& text = {});

    // As a user would: typing waits kSearchDelayMs; a filter or sort loads at once.
    void setSearch(const QString& text);
    void setFilter(const QString& key, const QString& value);
    void setSort(const QString& sortKey);
    ListQuery query() const; // page 1 with the current search, filters and sort
    bool isFiltered() const;

    // Loads page 1 again now (a record was added, the screen was opened).
    void restart();
    RecordListView* list() const { return list_; }
    QLineEdit* searchBox() const { return search_; }
    QComboBox* filterBox(const QString& key) const;

signals:
    void activated(const QJsonObject& record);
    void queryChanged(); // search, a filter or the sort changed; page 1 is on its way

private:
    void changed();
    void applyEmptyText();

    RecordListView* list_;
    QLabel *title_, *subtitle_;
    QHBoxLayout *actions_, *filterBar_;
    QLineEdit* search_;
    QHash<QString, QComboBox*> filters_;
    QTimer searchDelay_;
    Fetch fetch_;
    QString sort_, emptyTitle_ = "Nothing here yet", emptyText_, emptyAction_, noMatchTitle_ = "No matches",
                   noMatchText_ = "Try another search or filter.";
    int limit_ = 20;
};
