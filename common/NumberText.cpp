#include "NumberText.h"

namespace number_text {

std::optional<std::pair<__int128, int>> digits(const QString& s, int maxDecimals) {
    if (s.isEmpty()) return std::nullopt;
    for (QChar c : s)
        if (!c.isDigit() && c != '.' && c != ',' && c != ' ') return std::nullopt;
    QString whole = s, fraction;
    // The last separator holds the decimals unless it appears twice ("1,234,567", "1.234.567").
    const qsizetype last = std::max(s.lastIndexOf('.'), s.lastIndexOf(','));
    if (last >= 0 && !s.left(last).contains(s[last])) {
        const QString after = s.mid(last + 1);
        if (after.isEmpty() || after.size() > maxDecimals || after.contains(' ')) return std::nullopt;
        whole = s.left(last);
        fraction = after;
    }
    if (whole.isEmpty()) whole = "0";
    // Group separators are of one kind and split the whole part into threes.
    QChar groupSep;
    for (QChar c : whole)
        if (!c.isDigit()) {
            if (!groupSep.isNull() && c != groupSep) return std::nullopt;
            groupSep = c;
        }
    if (!groupSep.isNull()) {
        const QStringList groups = whole.split(groupSep);
        if (groups.front().isEmpty() || groups.front().size() > 3) return std::nullopt;
        for (qsizetype i = 1; i < groups.size(); ++i)
            if (groups[i].size() != 3) return std::nullopt;
        whole.remove(groupSep);
    }
    QString all = whole + fraction;
    while (all.size() > 1 && all.front() == '0')
        all.remove(0, 1);
    if (all.size() > 30) return std::nullopt;
    __int128 units = 0;
    for (QChar c : all)
        units = units * 10 + (c.unicode() - '0');
    return std::make_pair(units, int(fraction.size()));
}

std::optional<Decimal> rate(QStringView text) {
    QString s = text.toString().simplified();
    if (s.endsWith('%')) s = s.chopped(1).trimmed();
    const auto d = Decimal::parse(s, 2);
    if (!d || d->units < 0) return std::nullopt;
    qint64 hundred = 100;
    for (int i = 0; i < d->decimals; ++i)
        hundred *= 10;
    if (d->units > hundred) return std::nullopt;
    return d;
}

} // namespace number_text
