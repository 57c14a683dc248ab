#include "StatementLines.h"

#include "StatementDate.h"

#include <QHash>

namespace statement {

QString Line::kind() const {
    const QString t = type.trimmed().toLower();
    if (t.startsWith("inc")) return "income";
    if (t.startsWith("tran")) return "transfer";
    if (t.startsWith("exp")) return "expense";
    return amount.isNegative() || amount.isZero() ? "expense" : "income";
}

std::optional<Money> readAmount(QStringView text) {
    QString s = text.trimmed().toString();
    bool debit = false;
    if (s.endsWith("cr", Qt::CaseInsensitive) || s.endsWith("dr", Qt::CaseInsensitive)) {
        debit = s.endsWith("dr", Qt::CaseInsensitive);
        s.chop(2);
    }
    s.remove(' ').remove(QChar(0xA0)).remove(QChar(0x202F));
    if (s.startsWith('+')) s.remove(0, 1);
    auto money = Money::parse(s);
    if (!money) return std::nullopt;
    if (debit && !money->isNegative()) return Money::fromCents(-money->cents());
    return money;
}

namespace {

// A row with more cells than the header has an unquoted comma in its description (one bank writes
// amounts into it as "( 140,00 )"): the extra cells are joined back into the description.
QStringList mended(const QStringList& row, int columns, int description) {
    const int extra = int(row.size()) - columns;
    if (extra <= 0 || description < 0) return row;
    QStringList out = row.mid(0, description);
    out << row.mid(description, extra + 1).join(',');
    out << row.mid(description + extra + 1);
    return out;
}

QString cell(const QStringList& row, const Mapping& mapping, const QString& field) {
    const int at = mapping.value(field, -1);
    return at >= 0 && at < row.size() ? row[at].trimmed() : QString();
}

} // namespace

QList<Line> readLines(const Sheet& sheet, const Mapping& mapping, const QDate& today) {
    QList<Line> out;
    out.reserve(sheet.rows.size());
    for (int r = 0; r < sheet.rows.size(); ++r) {
        const QStringList row =
            mended(sheet.rows[r], int(sheet.columns.size()), mapping.value("description", -1));
        Line l;
        l.row = r + 1;
        l.line = sheet.lines.value(r);
        l.rawDate = cell(row, mapping, "transaction_date");
        l.date = statement_date::read(l.rawDate, today);
        l.description = cell(row, mapping, "description");
        l.reference = cell(row, mapping, "reference_number");
        l.type = cell(row, mapping, "transaction_type");
        if (!cell(row, mapping, "balance").isEmpty()) l.balance = readAmount(cell(row, mapping, "balance"));

        // Money in is added, money out and fees taken off, whichever sign the bank wrote them with.
        bool anyAmount = false, badAmount = false;
        qint64 cents = 0;
        for (const auto& [field, sign] : {std::pair{QStringLiteral("amount"), 0},
                                          {QStringLiteral("money_in"), 1},
                                          {QStringLiteral("money_out"), -1},
                                          {QStringLiteral("fee"), -1}}) {
            const QString text = cell(row, mapping, field);
            if (text.isEmpty()) continue;
            const auto value = readAmount(text);
            if (!value) {
                badAmount = true;
                continue;
            }
            const qint64 c = value->cents();
            cents += sign == 0 ? c : sign * (c < 0 ? -c : c);
            anyAmount = true;
        }
        l.amount = Money::fromCents(cents);

        if (!l.date.isValid()) l.issues << "transaction_date missing";
        if (l.description.isEmpty()) l.issues << "description missing";
        if (!anyAmount && !badAmount) l.issues << "amount missing";
        if (badAmount) l.issues << "amount invalid";
        if (!l.date.isValid()) l.issues << "date invalid";
        out << l;
    }
    return out;
}

QStringList duplicateKeys(const QList<Line>& lines) {
    QStringList keys;
    QHash<QString, int> seen;
    for (const Line& l : lines) {
        QString key = !l.externalId.isEmpty()
                          ? "id:" + l.externalId
                          : l.date.toString(Qt::ISODate) + '|' + QString::number(l.amount.cents()) + '|' +
                                l.description.simplified().toLower();
        const int n = ++seen[key];
        if (n > 1) key += '#' + QString::number(n);
        keys << key;
    }
    return keys;
}

} // namespace statement
