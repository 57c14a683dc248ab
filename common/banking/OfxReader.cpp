#include "OfxReader.h"

#include "StatementDate.h"

#include <QRegularExpression>

namespace ofx {
namespace {

// A leaf element's text: after <TAG> up to the next tag (SGML leaves have no closing tag).
QString leaf(QStringView block, const QString& tag) {
    const QString open = '<' + tag + '>';
    const qsizetype at = block.indexOf(open, 0, Qt::CaseInsensitive);
    if (at < 0) return {};
    const qsizetype from = at + open.size();
    qsizetype to = block.indexOf(u'<', from);
    if (to < 0) to = block.size();
    QString text = block.mid(from, to - from).trimmed().toString();
    return text.replace("&amp;", "&").replace("&lt;", "<").replace("&gt;", ">");
}

} // namespace

bool looksLikeOfx(const QByteArray& bytes) {
    const QByteArray head = bytes.left(2048).toUpper();
    return head.contains("OFXHEADER") || head.contains("<OFX>");
}

Statement read(const QByteArray& bytes) {
    Statement st;
    const QString text = QString::fromUtf8(bytes);
    if (!looksLikeOfx(bytes)) {
        st.error = "This is not an OFX statement";
        return st;
    }
    st.account = leaf(text, "ACCTID");
    static const QRegularExpression open("<STMTTRN>", QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression close("</STMTTRN>", QRegularExpression::CaseInsensitiveOption);
    qsizetype at = text.indexOf(open);
    int row = 0;
    while (at >= 0) {
        const qsizetype bodyFrom = at + 9;
        const qsizetype next = text.indexOf(open, bodyFrom);
        qsizetype end = text.indexOf(close, bodyFrom);
        if (end < 0 || (next >= 0 && next < end)) end = next >= 0 ? next : text.size();
        const QStringView block = QStringView(text).mid(bodyFrom, end - bodyFrom);
        statement::Line l;
        l.row = ++row;
        l.line = int(text.left(at).count('\n')) + 1;
        l.rawDate = leaf(block, "DTPOSTED");
        l.date = statement_date::read(l.rawDate.left(8));
        l.type = leaf(block, "TRNTYPE");
        l.externalId = leaf(block, "FITID");
        l.reference = leaf(block, "CHECKNUM").isEmpty() ? leaf(block, "REFNUM") : leaf(block, "CHECKNUM");
        const QString name = leaf(block, "NAME"), memo = leaf(block, "MEMO");
        l.description = name.isEmpty() || memo.isEmpty() || memo == name ? name + memo : name + " " + memo;
        const QString amount = leaf(block, "TRNAMT");
        const auto money = statement::readAmount(amount);
        if (money) l.amount = *money;
        if (!l.date.isValid()) l.issues << "transaction_date missing";
        if (l.description.isEmpty()) l.issues << "description missing";
        if (amount.isEmpty())
            l.issues << "amount missing";
        else if (!money)
            l.issues << "amount invalid";
        if (!l.date.isValid()) l.issues << "date invalid";
        st.lines << l;
        at = next;
    }
    return st;
}

} // namespace ofx
