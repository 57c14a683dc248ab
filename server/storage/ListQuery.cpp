/*
 * Turns a request's parameters into the WHERE, ORDER BY and LIMIT of one list page and reads it,
 * refusing unusable values with a validation error under their key. The constructor settles
 * paging, sort and search; the filter methods then add conditions, and run() joins them with AND.
 * Conditions and values gather in two lists, so a condition must come with its values in the order
 * of its question marks. Column names and conditions enter the SQL as they stand and must come
 * from code, while the request's own text is bound.
 */
#include "ListQuery.h"

#include "Database.h"
#include "http/HttpError.h"

#include <QDate>

namespace {
[[noreturn]] void refuse(const QString& key, const QString& message) {
    throw validationError({{key, QJsonArray{message}}});
}

// An empty text gives the fallback, and a number above the maximum is lowered to it: with a
// maximum of 100, "500" gives 100. "0" and "12x" are refused, and so is "3000000000", since
// toInt() fails beyond the range of int.
int whole(const QString& text, const QString& key, int fallback, int maximum) {
    if (text.isEmpty()) return fallback;
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < 1) refuse(key, QStringLiteral("The %1 must be a whole number from 1.").arg(key));
    return std::min(n, maximum);
}

} // namespace

// The backslash is doubled first; done last, it would double those just put before % and _.
// "50%_A" becomes "%50\%\_a%".
QString ListQuery::likePattern(const QString& text) {
    QString escaped = text.toLower();
    escaped.replace('\\', "\\\\").replace('%', "\\%").replace('_', "\\_");
    return '%' + escaped + '%';
}

ListQuery::ListQuery(const Request& request, ListSpec spec) : request_(request), spec_(std::move(spec)) {
    // per_page counts only when limit is empty, and a refusal then names the key that was sent.
    const QString limitKey = query("limit").isEmpty() && !query("per_page").isEmpty() ? "per_page" : "limit";
    limit_ = whole(query(limitKey), limitKey, spec_.defaultLimit, spec_.maxLimit);
    page_ = whole(query("page"), "page", 1, 1'000'000);
    const QString sort = query("sort").isEmpty() ? spec_.defaultSort : query("sort");
    if (!spec_.sorts.contains(sort)) {
        QStringList keys = spec_.sorts.keys();
        keys.sort();
        refuse("sort", "The sort must be one of: " + keys.join(", ") + ".");
    }
    // ORDER BY cannot take a bound value, so the request only picks a key and the SQL text comes
    // from the spec.
    order_ = spec_.sorts.value(sort);
    const QString search = query("search").left(200);
    if (search.contains(QChar(0))) refuse("search", "The search contains a character that is not allowed.");
    // Trigrams need three characters, so a shorter search goes to the columns below, or filters
    // nothing when the spec names none.
    if (search.size() >= 3 && !spec_.searchIndex.isEmpty()) {
        if (database::isPostgres()) {
            where_ << spec_.searchKey + " IN (SELECT id FROM " + spec_.searchIndex +
                          " WHERE words LIKE ? ESCAPE '\\')";
            binds_ << likePattern(search);
        } else { // the text as one phrase: its trigrams, in order
            where_ << spec_.searchKey + " IN (SELECT rowid FROM " + spec_.searchIndex +
                          " WHERE words MATCH ?)";
            // Quoted, words such as OR are searched as text; an inner quote is doubled to stay
            // inside the phrase.
            binds_ << '"' + QString(search).replace('"', "\"\"") + '"';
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

// The value is lowered before the comparison, so `allowed` must be in lower case to match.
void ListQuery::oneOf(const QString& key, const QString& column, const QStringList& allowed) {
    const QString value = query(key).toLower();
    if (value.isEmpty() || value == "all") return;
    if (!allowed.contains(value))
        refuse(key, QStringLiteral("The %1 must be one of: %2.").arg(key, allowed.join(", ")));
    where(column + " = ?", {value});
}

// Only the day is used: "2024-05-01T10:00" compares as "2024-05-01", and as text every time stamp
// of that day sorts after it.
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

ListQuery::Page ListQuery::run(const std::function<QJsonObject(const QJsonObject&)>& shape) const {
    const QString filter = where_.isEmpty() ? QStringLiteral("1 = 1") : where_.join(" AND ");
    // The count is its own statement: counted beside the page (COUNT(*) OVER ()),
    // every matching row would be built and sorted before the page could be cut
    // (seconds at 100,000 invoices); alone it reads the index, and the page reads
    // only its rows in the index's order.
    Page out;
    out.page = page_;
    out.limit = limit_;
    out.total = sql::scalar("SELECT COUNT(*) FROM " + spec_.from + " WHERE " + filter, binds_).toLongLong();
    // A page past the end keeps its total but has no rows: page 3 of 25 needs more than 50. The
    // product is taken in 64 bits because page_ may reach 1,000,000.
    if (out.total <= qint64(page_ - 1) * limit_) return out;
    QVariantList binds = binds_;
    // LIMIT and OFFSET stand last in the statement, so their values follow all the filters'
    // values.
    binds << limit_ << qint64(page_ - 1) * limit_;
    QSqlQuery& q = sql::run("SELECT " + spec_.select + " FROM " + spec_.from + " WHERE " + filter +
                                " ORDER BY " + order_ + " LIMIT ? OFFSET ?",
                            binds);
    while (q.next()) {
        const QJsonObject row = sql::rowToJson(q);
        out.rows.append(shape ? shape(row) : row);
    }
    q.finish();
    return out;
}

// Rounds up: 51 rows at 25 a page give (51 + 24) / 25 = 3 pages. An empty list still counts as one
// page.
QJsonObject ListQuery::Page::pagination() const {
    const qint64 pages = std::max<qint64>(1, (total + limit - 1) / limit);
    return QJsonObject{{"page", page},       {"limit", limit},       {"total", total},
                       {"pages", pages},     {"current_page", page}, {"per_page", limit},
                       {"last_page", pages}, {"total_pages", pages}};
}
