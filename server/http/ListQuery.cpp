#include "ListQuery.h"

#include "HttpError.h"
#include "storage/Database.h"
#include "storage/RowCounts.h"

#include <QDate>
#include <cmath>
#include <limits>

namespace {
[[noreturn]] void refuse(const QString& key, const QString& message) {
    throw validationError({{key, QJsonArray{message}}});
}

int whole(const QString& text, const QString& key, int fallback, int maximum) {
    if (text.isEmpty()) return fallback;
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < 1) refuse(key, QStringLiteral("The %1 must be a whole number from 1.").arg(key));
    return std::min(n, maximum);
}

} // namespace

QString ListQuery::likePattern(const QString& text) {
    QString escaped = text.toLower();
    escaped.replace('\\', "\\\\").replace('%', "\\%").replace('_', "\\_");
    return '%' + escaped + '%';
}

ListQuery::ListQuery(const Request& request, ListSpec spec) : request_(request), spec_(std::move(spec)) {
    const QString limitKey = query("limit").isEmpty() && !query("per_page").isEmpty() ? "per_page" : "limit";
    limit_ = whole(query(limitKey), limitKey, spec_.defaultLimit, spec_.maxLimit);
    page_ = whole(query("page"), "page", 1, 1'000'000);
    const QString sort = query("sort").isEmpty() ? spec_.defaultSort : query("sort");
    if (!spec_.sorts.contains(sort)) {
        QStringList keys = spec_.sorts.keys();
        keys.sort();
        refuse("sort", "The sort must be one of: " + keys.join(", ") + ".");
    }
    order_ = spec_.sorts.value(sort);
    walked_ = spec_.walkedSorts.contains(sort);
    const QString search = query("search").left(200);
    if (search.contains(QChar(0))) refuse("search", "The search contains a character that is not allowed.");
    if (search.size() >= 3 && !spec_.searchIndex.isEmpty()) {
        if (database::isPostgres()) {
            search_ =
                spec_.key + " IN (SELECT id FROM " + spec_.searchIndex + " WHERE words LIKE ? ESCAPE '\\')";
            searchBinds_ << likePattern(search);
        } else { // the text as one phrase: its trigrams, in order
            search_ = spec_.key + " IN (SELECT rowid FROM " + spec_.searchIndex + " WHERE words MATCH ?)";
            searchBinds_ << '"' + QString(search).replace('"', "\"\"") + '"';
        }
    } else if (!search.isEmpty() && !spec_.searchColumns.isEmpty()) {
        QStringList any;
        for (const QString& column : spec_.searchColumns) {
            any << "LOWER(" + column + ") LIKE ? ESCAPE '\\'";
            binds_ << likePattern(search);
        }
        where_ << "(" + any.join(" OR ") + ")";
    }
}

void ListQuery::inPortfolio(const QString& column, qint64 portfolioId) {
    portfolioColumn_ = column;
    portfolioId_ = portfolioId;
}

void ListQuery::where(const QString& condition, const QVariantList& binds) {
    where_ << condition;
    binds_ += binds;
}

void ListQuery::exact(const QString& key, const QString& column) {
    const QString value = query(key);
    if (value.isEmpty()) return;
    if (value.size() > 255 || value.contains(QChar(0)))
        refuse(key, QStringLiteral("The %1 is not a value this list holds.").arg(key));
    where(column + " = ?", {value});
}

void ListQuery::oneOf(const QString& key, const QString& column, const QStringList& allowed) {
    const QString value = query(key).toLower();
    if (value.isEmpty() || value == "all") return;
    if (!allowed.contains(value))
        refuse(key, QStringLiteral("The %1 must be one of: %2.").arg(key, allowed.join(", ")));
    where(column + " = ?", {value});
}

void ListQuery::dateFrom(const QString& key, const QString& column) {
    const QString value = query(key);
    if (value.isEmpty()) return;
    if (!QDate::fromString(value.left(10), "yyyy-MM-dd").isValid())
        refuse(key, QStringLiteral("The %1 must be a date as YYYY-MM-DD.").arg(key));
    where(column + " >= ?", {value.left(10)});
}

void ListQuery::dateTo(const QString& key, const QString& column) {
    const QString value = query(key);
    if (value.isEmpty()) return;
    if (!QDate::fromString(value.left(10), "yyyy-MM-dd").isValid())
        refuse(key, QStringLiteral("The %1 must be a date as YYYY-MM-DD.").arg(key));
    // A day's end: time stamps of that day sort below "YYYY-MM-DD~".
    where(column + " <= ?", {value.left(10) + "~"});
}

QString ListQuery::filter(QVariantList& binds, bool byIndex) const {
    QStringList parts;
    if (!search_.isEmpty()) {
        parts << search_;
        binds += searchBinds_;
    }
    if (portfolioId_ > 0) {
        // SQLite knows nothing of how many rows a search matches and would walk the whole
        // portfolio; "+" keeps it from using the portfolio's index, so it starts from the matches.
        const bool fromMatches = byIndex && !search_.isEmpty() && !database::isPostgres();
        parts << (fromMatches ? "+" : "") + portfolioColumn_ + " = ?";
        binds << portfolioId_;
    }
    parts += where_;
    binds += binds_;
    return parts.isEmpty() ? QStringLiteral("1 = 1") : parts.join(" AND ");
}

qint64 ListQuery::count() const {
    if (search_.isEmpty() && where_.isEmpty() && portfolioId_ > 0 && !spec_.countedTable.isEmpty())
        return row_counts::of(spec_.countedTable, portfolioId_);
    QVariantList binds;
    const QString where = filter(binds, true);
    return sql::scalar("SELECT COUNT(*) FROM " + spec_.from + " WHERE " + where, binds).toLongLong();
}

std::optional<ListQuery::Matches> ListQuery::fewMatches(qint64 offset) const {
    if (search_.isEmpty() || database::isPostgres()) return std::nullopt;
    // Few: sorting them all costs less than walking the portfolio's rows in order until the page
    // is full (see readPage), i.e. matches² ≤ (offset + limit) × rows.
    constexpr qint64 kFewWithoutCount = 1000;
    const qint64 few = portfolioId_ > 0 && !spec_.countedTable.isEmpty()
                           ? qint64(std::sqrt(double(offset + limit_) *
                                              double(row_counts::of(spec_.countedTable, portfolioId_))))
                           : kFewWithoutCount;
    QVariantList binds;
    const QString where = filter(binds, true);
    JsonText keys;
    keys.beginArray();
    qint64 found = 0;
    sql::eachRow(
        "SELECT " + spec_.key + " FROM " + spec_.from + " WHERE " + where, binds,
        [&](const sql::Row& row, const sql::RowShape&) {
            row.write(0, keys);
            ++found;
        },
        int(std::min<qint64>(few + 1, std::numeric_limits<int>::max())));
    if (found > few) return std::nullopt;
    keys.endArray();
    return Matches{found, QString::fromUtf8(keys.bytes())};
}

ListQuery::Page
ListQuery::readPage(const std::function<void(const sql::Row&, const sql::RowShape&)>& each) const {
    Page out;
    // The count is its own statement: counted beside the page (COUNT(*) OVER ()), every matching
    // row would be built and sorted before the page could be cut; alone it reads an index (or the
    // kept count), and the page reads only its rows in the index's order. A search on SQLite whose
    // matches are few reads the search index once instead: their keys are the count, and the page
    // is cut from them.
    out.page = page_;
    out.limit = limit_;
    const qint64 offset = qint64(page_ - 1) * limit_;
    QVariantList binds;
    QString where;
    if (const std::optional<Matches> matches = fewMatches(offset)) {
        out.total = matches->count;
        if (out.total <= offset) return out;
        where = spec_.key + " IN (SELECT value FROM json_each(?))";
        binds << matches->keys;
    } else {
        out.total = count();
        if (out.total <= offset) return out;
        // A search's page: starting from the matches reads and sorts every one of them; walking the
        // portfolio's rows in the sort's order until the page is full reads about
        // (offset + limit) × rows ÷ matches of them. The cheaper way is taken.
        bool byIndex = !search_.isEmpty();
        if (byIndex && !database::isPostgres() && portfolioId_ > 0 && !spec_.countedTable.isEmpty()) {
            const qint64 rows = row_counts::of(spec_.countedTable, portfolioId_);
            byIndex = out.total * out.total <= (offset + limit_) * rows;
        }
        where = filter(binds, byIndex);
    }
    binds << limit_ << offset;
    // Columns read from other tables are joined for the page's rows alone: the page is cut by key
    // first, unless the rows are walked in an index's order and only a few are skipped (a skipped
    // row is joined too: about 1.9 thousand instructions each, against 0.35 thousand when cut by
    // key, which costs some 115 thousand more to begin with).
    constexpr qint64 kFewSkipped = 60;
    const bool walk = walked_ && search_.isEmpty() && offset <= kFewSkipped && !database::isPostgres();
    const QString columns =
        spec_.pageColumns.isEmpty() ? spec_.select : spec_.select + ", " + spec_.pageColumns;
    const QString joined = spec_.pageJoin.isEmpty() ? spec_.from : spec_.from + ' ' + spec_.pageJoin;
    const QString statement = spec_.pageColumns.isEmpty() || walk
                                  ? "SELECT " + columns + " FROM " + joined + " WHERE " + where +
                                        " ORDER BY " + order_ + " LIMIT ? OFFSET ?"
                                  : "SELECT " + columns + " FROM " + joined + " WHERE " + spec_.key +
                                        " IN (SELECT " + spec_.key + " FROM " + spec_.from + " WHERE " +
                                        where + " ORDER BY " + order_ + " LIMIT ? OFFSET ?) ORDER BY " +
                                        order_;
    sql::eachRow(statement, binds, each);
    return out;
}

ListQuery::Page ListQuery::run(const std::function<QJsonObject(const QJsonObject&)>& shape) const {
    QJsonArray rows;
    Page out = readPage([&](const sql::Row& row, const sql::RowShape& rowShape) {
        const QJsonObject object = sql::rowToJson(row, rowShape);
        rows.append(shape ? shape(object) : object);
    });
    out.rows = rows;
    return out;
}

ListQuery::Page ListQuery::runText(JsonText& text, const RowWriter& write) const {
    return readPage([&](const sql::Row& row, const sql::RowShape& rowShape) { write(text, row, rowShape); });
}

std::array<std::pair<QStringView, qint64>, 8> ListQuery::Page::paginationFields() const {
    const qint64 pages = std::max<qint64>(1, (total + limit - 1) / limit);
    return {{{u"current_page", page},
             {u"last_page", pages},
             {u"limit", limit},
             {u"page", page},
             {u"pages", pages},
             {u"per_page", limit},
             {u"total", total},
             {u"total_pages", pages}}};
}

QJsonObject ListQuery::Page::pagination() const {
    QJsonObject object;
    for (const auto& [key, value] : paginationFields())
        object.insert(key, value);
    return object;
}

void ListQuery::Page::writePagination(JsonText& out) const {
    out.beginObject();
    for (const auto& [key, value] : paginationFields())
        out.key(key).number(value);
    out.endObject();
}
