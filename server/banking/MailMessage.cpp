#include "MailMessage.h"

#include <QHash>
#include <QRegularExpression>

namespace mail_message {
namespace {

struct Part {
    QHash<QString, QString> headers; // lower-case names, unfolded values
    QByteArray body;
};

Part split(const QByteArray& raw) {
    Part p;
    qsizetype end = raw.indexOf("\r\n\r\n");
    qsizetype bodyAt = end + 4;
    if (const qsizetype lf = raw.indexOf("\n\n"); lf >= 0 && (end < 0 || lf < end)) {
        end = lf;
        bodyAt = lf + 2;
    }
    if (end < 0) end = bodyAt = raw.size();
    QString name;
    for (QByteArray line : raw.left(end).split('\n')) {
        if (line.endsWith('\r')) line.chop(1);
        if (!line.isEmpty() && (line[0] == ' ' || line[0] == '\t')) {
            if (!name.isEmpty()) p.headers[name] += ' ' + QString::fromUtf8(line.trimmed());
            continue;
        }
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0) continue;
        name = QString::fromLatin1(line.left(colon)).trimmed().toLower();
        const QString value = QString::fromUtf8(line.mid(colon + 1).trimmed());
        p.headers[name] = p.headers.contains(name) ? p.headers[name] + ", " + value : value;
    }
    p.body = raw.mid(bodyAt);
    return p;
}

// A parameter of a header value: boundary="abc", filename=statement.csv.
QString parameter(const QString& value, const QString& name) {
    const QRegularExpression re(name + R"re(\*?\s*=\s*(?:"([^"]*)"|([^;\s]+)))re",
                                QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(value);
    if (!m.hasMatch()) return {};
    QString v = m.captured(1).isEmpty() ? m.captured(2) : m.captured(1);
    if (const qsizetype quote = v.indexOf("''"); quote >= 0)
        v = QByteArray::fromPercentEncoding(v.mid(quote + 2).toUtf8());
    return v;
}

QByteArray decoded(const QByteArray& body, const QString& encoding) {
    const QString e = encoding.trimmed().toLower();
    if (e == "base64") return QByteArray::fromBase64(QByteArray(body).replace("\r", "").replace("\n", ""));
    if (e == "quoted-printable") {
        QByteArray out;
        for (qsizetype i = 0; i < body.size(); ++i) {
            if (body[i] != '=') {
                out += body[i];
            } else if (i + 1 < body.size() && (body[i + 1] == '\r' || body[i + 1] == '\n')) {
                i += body[i + 1] == '\r' && i + 2 < body.size() && body[i + 2] == '\n' ? 2 : 1; // soft break
            } else if (i + 2 < body.size()) {
                const QByteArray byte = QByteArray::fromHex(body.mid(i + 1, 2));
                if (!byte.isEmpty()) out += byte.at(0);
                i += 2;
            }
        }
        return out;
    }
    return body;
}

void collect(const Part& part, QList<Attachment>& out, int depth) {
    const QString type = part.headers.value("content-type", "text/plain");
    if (type.startsWith("multipart/", Qt::CaseInsensitive) && depth < 8) {
        const QByteArray boundary = "--" + parameter(type, "boundary").toUtf8();
        if (boundary.size() <= 2) return;
        QList<QByteArray> pieces = part.body.split('\n');
        QByteArray current;
        bool inside = false;
        for (const QByteArray& line : pieces) {
            const QByteArray bare = line.endsWith('\r') ? line.chopped(1) : line;
            if (bare == boundary || bare == boundary + "--") {
                if (inside)
                    collect(split(current.chopped(current.endsWith("\r\n") ? 2
                                                  : current.endsWith('\n') ? 1
                                                                           : 0)),
                            out, depth + 1);
                current.clear();
                inside = bare == boundary;
                continue;
            }
            if (inside) current += line + '\n';
        }
        return;
    }
    QString name = parameter(part.headers.value("content-disposition"), "filename");
    if (name.isEmpty()) name = parameter(type, "name");
    if (name.isEmpty()) return; // the message's text, not a file
    out << Attachment{name, type.section(';', 0, 0).trimmed().toLower(),
                      decoded(part.body, part.headers.value("content-transfer-encoding"))};
}

QStringList addresses(const QString& value) {
    QStringList out;
    static const QRegularExpression re(R"([A-Za-z0-9._%+\-]+@[A-Za-z0-9.\-]+)");
    for (auto it = re.globalMatch(value); it.hasNext();) {
        const QString a = it.next().captured(0).toLower();
        if (!out.contains(a)) out << a;
    }
    return out;
}

} // namespace

Message parse(const QByteArray& raw) {
    const Part top = split(raw);
    Message m;
    m.messageId = top.headers.value("message-id").trimmed();
    m.from = top.headers.value("from");
    m.subject = top.headers.value("subject");
    for (const char* h : {"to", "cc", "delivered-to", "x-original-to"})
        for (const QString& a : addresses(top.headers.value(h)))
            if (!m.recipients.contains(a)) m.recipients << a;
    collect(top, m.attachments, 0);
    return m;
}

} // namespace mail_message
