#pragma once
#include "Request.h"
#include "storage/Database.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <array>
#include <functional>
#include <optional>

// What a module's list allows: the table, the columns a search looks in, the
// sorts a caller may name (key → ORDER BY text, never the caller's text) and
// the page sizes.
struct ListSpec {
    QString select;                // "c.*"
    QString from;                  // "clients c"
    QStringList searchColumns;     // "c.first_name", …, matched case-insensitively
    QHash<QString, QString> sorts; // "created_at DESC" → "c.created_at DESC, c.id DESC"
    QString defaultSort;
    int defaultLimit = 20;
    int maxLimit = 100;
    // A search index over the rows' words, kept in step by the database, holding `key`
    // ("clients_search"). A search of three characters or more looks there instead of scanning
    // searchColumns: SQLite's full-text table with the trigram tokenizer (rowid = the key), on
    // PostgreSQL a table (id, words in lower case) with a trigram index.
    QString searchIndex;
    QString key; // the rows' key ("c.id")
    // Columns read per row from other tables (a client's invoice figures) through `pageJoin`
    // ("LEFT JOIN …"): joined for the page's rows only, once the page has been cut by `key`.
    // A sort cannot name them.
    QString pageColumns;
    QString pageJoin;
    // The table whose rows per portfolio are counted (row_counts): the total of a list filtered
    // by nothing but its portfolio (inPortfolio) is read from there.
    QString countedTable;
    // Sorts (keys of `sorts`) an index of the portfolio's rows yields in order. On SQLite one of the
    // first pages in such an order is read in one walk, each row joined as it is reached; cutting
    // the page by key first costs more there than joining the few rows skipped.
    QStringList walkedSorts;
};

// One page of a list and its count from the query string: search, exact
// filters, an allowed sort, page and limit (or per_page). Bad values answer 422 naming the
// query key. Statements take bound values only.
class ListQuery {
public:
    ListQuery(const Request& request, ListSpec spec);

    // The rows of one portfolio ("c.portfolio_id").
    void inPortfolio(const QString& column, qint64 portfolioId);
    // A condition on the rows with its bound values ("c.active = ?").
    void where(const QString& condition, const QVariantList& binds = {});
    // "column = ?" when the query key is present.
    void exact(const QString& key, const QString& column);
    // "column = ?" when present, refusing values not allowed (case-insensitive match).
    void oneOf(const QString& key, const QString& column, const QStringList& allowed);
    // "column >= ?" / "column <= ?" when present, for dates (YYYY-MM-DD).
    void dateFrom(const QString& key, const QString& column);
    void dateTo(const QString& key, const QString& column);

    struct Page {
        QJsonArray rows;
        qint64 total = 0;
        int page = 1, limit = 20;
        // {"page", "limit", "total", "pages"} plus the spellings older callers read.
        QJsonObject pagination() const;
        // The same object written as JSON text.
        void writePagination(JsonText& out) const;

    private:
        std::array<std::pair<QStringView, qint64>, 8> paginationFields() const;
    };
    // Counts the matching rows, then reads the page and shapes each row.
    Page run(const std::function<QJsonObject(const QJsonObject&)>& shape = {}) const;
    // The same page with each row written by `write` straight into `out` as JSON text, one after
    // another (the caller opens and closes the array); the Page answered holds no rows.
    using RowWriter = std::function<void(JsonText& out, const sql::Row& row, const sql::RowShape& shape)>;
    Page runText(JsonText& out, const RowWriter& write) const;

    // "%text%" for LIKE … ESCAPE '\\', lower-cased, its own % and _ taken as text.
    static QString likePattern(const QString& text);

    int page() const { return page_; }
    int limit() const { return limit_; }

private:
    QString query(const QString& key) const { return request_.queryValue(key).trimmed(); }
    // The conditions joined, with their values in order; `byIndex`: the portfolio's condition
    // written so that SQLite starts from the search index's matches rather than the portfolio's rows.
    QString filter(QVariantList& binds, bool byIndex) const;
    qint64 count() const;
    // The keys of every row a search matches (as a JSON array) and how many there are, when there
    // are few enough to sort them all; SQLite only.
    struct Matches {
        qint64 count = 0;
        QString keys;
    };
    std::optional<Matches> fewMatches(qint64 offset) const;
    // Counts, then hands each row of the page to `each` (none when the page lies past the end).
    Page readPage(const std::function<void(const sql::Row&, const sql::RowShape&)>& each) const;
    const Request& request_;
    ListSpec spec_;
    QString search_; // the condition on the search index, or empty
    QVariantList searchBinds_;
    QString portfolioColumn_;
    qint64 portfolioId_ = 0;
    QStringList where_;
    QVariantList binds_;
    QString order_;
    bool walked_ = false; // the sort is one of walkedSorts
    int page_ = 1, limit_ = 20;
};
