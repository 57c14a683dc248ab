#include "PageNumbers.h"

#include <QList>
#include <QRegularExpression>
#include <QString>
#include <optional>

namespace page_numbers {
namespace {

struct Page {
    int number = 0;
    QByteArray dict; // between "<<" and ">>" of the page object
    double width = 0;
};

struct Parsed {
    QList<Page> pages; // in the document's order
    int size = 0;
    QByteArray root, info;
    qint64 startXref = 0;
};

QByteArray objectDict(const QByteArray& pdf, int number) {
    const QRegularExpression object(QStringLiteral("(?:^|\\s)%1 0 obj\\s*<<(.*?)>>\\s*endobj").arg(number),
                                    QRegularExpression::DotMatchesEverythingOption);
    const auto m = object.match(QString::fromLatin1(pdf));
    return m.hasMatch() ? m.captured(1).toLatin1() : QByteArray();
}

QString last(const QString& text, const QString& pattern) {
    QRegularExpressionMatch found;
    auto it = QRegularExpression(pattern).globalMatch(text);
    while (it.hasNext())
        found = it.next();
    return found.hasMatch() ? found.captured(1) : QString();
}

// The pages under a page tree node, in order (the web engine groups many pages in nodes of a few).
bool collect(const QByteArray& pdf, int node, QList<Page>& pages, int depth) {
    static const QRegularExpression kidsList("/Kids \\[([^\\]]*)\\]"), ref("(\\d+) 0 R"),
        pageType("/Type /Page\\b"), pagesType("/Type /Pages\\b"),
        media("/MediaBox \\[\\s*[-\\d.]+\\s+[-\\d.]+\\s+([\\d.]+)\\s+[\\d.]+\\s*\\]");
    if (depth > 8) return false;
    const QString kids = kidsList.match(QString::fromLatin1(objectDict(pdf, node))).captured(1);
    auto it = ref.globalMatch(kids);
    while (it.hasNext()) {
        const int number = it.next().captured(1).toInt();
        const QByteArray dict = objectDict(pdf, number);
        const QString text = QString::fromLatin1(dict);
        if (pagesType.match(text).hasMatch()) {
            if (!collect(pdf, number, pages, depth + 1)) return false;
            continue;
        }
        const auto box = media.match(text);
        if (!pageType.match(text).hasMatch() || !box.hasMatch()) return false;
        pages << Page{number, dict, box.captured(1).toDouble()};
    }
    return true;
}

std::optional<Parsed> parse(const QByteArray& pdf) {
    const QString text = QString::fromLatin1(pdf);
    Parsed p;
    p.size = last(text, "/Size (\\d+)").toInt();
    p.root = last(text, "/Root (\\d+ 0 R)").toLatin1();
    p.info = last(text, "/Info (\\d+ 0 R)").toLatin1();
    p.startXref = last(text, "startxref\\s+(\\d+)").toLongLong();
    if (p.size <= 0 || p.root.isEmpty() || p.startXref <= 0 || !text.contains("\nxref")) return std::nullopt;
    // The page tree's kids, in order (one level: the web engine writes no nested page trees).
    const QString rootNumber = QString::fromLatin1(p.root).section(' ', 0, 0);
    const QString pagesRef =
        last(QString::fromLatin1(objectDict(pdf, rootNumber.toInt())), "/Pages (\\d+) 0 R");
    if (!collect(pdf, pagesRef.toInt(), p.pages, 0) || p.pages.isEmpty()) return std::nullopt;
    return p;
}

// The page's dictionary with its own drawing between `save` (q) and the number's stream (which
// begins by restoring: the web engine's drawing leaves its flipped coordinates in force), and the
// font among its resources.
std::optional<QByteArray> withNumber(QByteArray dict, int save, int stream, int font) {
    static const QRegularExpression contents("/Contents (\\d+) 0 R");
    const auto m = contents.match(QString::fromLatin1(dict));
    if (!m.hasMatch()) return std::nullopt;
    dict.replace(m.captured(0).toLatin1(), QStringLiteral("/Contents [%1 0 R %2 0 R %3 0 R]")
                                               .arg(save)
                                               .arg(m.captured(1))
                                               .arg(stream)
                                               .toLatin1());
    const QByteArray fontEntry = QStringLiteral("/NorvyPageNo %1 0 R ").arg(font).toLatin1();
    if (dict.contains("/Font <<"))
        dict.replace("/Font <<", "/Font <<" + fontEntry);
    else if (dict.contains("/Resources <<"))
        dict.replace("/Resources <<", "/Resources <</Font <<" + fontEntry + ">> ");
    else
        return std::nullopt; // resources kept elsewhere: not a form this writes into
    return dict;
}

} // namespace

int count(const QByteArray& pdf) {
    const auto p = parse(pdf);
    return p ? int(p->pages.size()) : 0;
}

QByteArray stamp(const QByteArray& pdf) {
    const auto p = parse(pdf);
    if (!p || p->pages.size() < 2) return pdf;
    const int n = int(p->pages.size());
    const int font = p->size;
    QByteArray out = pdf;
    if (!out.endsWith('\n')) out += '\n';
    QList<QPair<int, qint64>> offsets; // object number, where it starts
    const auto add = [&out, &offsets](int number, const QByteArray& body) {
        offsets.append({number, out.size()});
        out += QByteArray::number(number) + " 0 obj\n" + body + "\nendobj\n";
    };
    add(font, "<</Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding>>");
    const int save = font + 1;
    add(save, "<</Length 1>> stream\nq\nendstream");
    for (int k = 0; k < n; ++k) {
        const Page& page = p->pages[k];
        const QByteArray label = QStringLiteral("Page %1 of %2").arg(k + 1).arg(n).toLatin1();
        // Helvetica's figures and most letters are about half the size wide: centred well enough.
        const double x = page.width / 2 - label.size() * 8 * 0.5 / 2;
        const QByteArray content = "Q q 0.45 0.47 0.52 rg BT /NorvyPageNo 8 Tf " +
                                   QByteArray::number(x, 'f', 2) + " 16 Td (" + label + ") Tj ET Q";
        const int stream = save + 1 + k;
        add(stream,
            "<</Length " + QByteArray::number(content.size()) + ">> stream\n" + content + "\nendstream");
        const auto dict = withNumber(page.dict, save, stream, font);
        if (!dict) return pdf;
        add(page.number, "<<" + *dict + ">>");
    }
    const qint64 xref = out.size();
    out += "xref\n";
    for (const auto& [number, offset] : offsets)
        out += QByteArray::number(number) + " 1\n" + QByteArray::number(offset).rightJustified(10, '0') +
               " 00000 n \n";
    out += "trailer\n<</Size " + QByteArray::number(save + 1 + n) + " /Root " + p->root +
           (p->info.isEmpty() ? QByteArray() : " /Info " + p->info) + " /Prev " +
           QByteArray::number(p->startXref) + ">>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

} // namespace page_numbers
