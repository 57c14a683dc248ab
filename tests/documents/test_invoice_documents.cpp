// The invoice document library: text rules, template normalisation and both layouts.
#include "DocumentText.h"
#include "InvoiceRenderer.h"
#include "InvoiceTemplate.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

namespace {
// Tests the way from a stored template and invoice data to printable HTML. normalize() turns any
// template, even an empty one, into a complete one, and render() joins it with the data from
// fixture() into one document. Most cases change one thing in the template or the data and look
// for its trace in the HTML; the last compares whole documents with saved files. Two layouts are
// covered: the canvas one with placed blocks and the structured one.
const QString kFixtures = QStringLiteral(NORVY_DOCUMENT_FIXTURES);

// Reads the file again on each call and returns a value, so a case can change its copy without
// touching the others.
InvoiceDocumentData fixture() {
    QFile f(kFixtures + "/invoice-data.json");
    f.open(QIODevice::ReadOnly);
    return InvoiceDocumentData::fromJson(QJsonDocument::fromJson(f.readAll()).object());
}

// Lets expected amounts be typed with ordinary blanks: the documents use no-break spaces in rand
// amounts, so that a line break cannot split them.
QString nb(QString s) {
    return s.replace(' ', QChar(0x00A0));
}

// The placement written for the first block of a kind.
QString blockStyle(const QString& html, const QString& kind) {
    const QString marker = "canvas-block " + kind + "\" style=\"";
    const qsizetype at = html.indexOf(marker);
    if (at < 0) return {};
    const qsizetype start = at + marker.size();
    return html.mid(start, html.indexOf('"', start) - start);
}
} // namespace

class InvoiceDocumentsTest : public QObject {
    Q_OBJECT
private slots:
    void escapes_every_special_character() {
        // Each character of the input is escaped exactly once. The ampersands that the escapes
        // bring in stay as they are, while an entity already in the text is escaped like any other
        // text, so "&amp;" becomes "&amp;amp;".
        QCOMPARE(document_text::escapeHtml("a & <b> \"c\" 'd' &amp;"),
                 QString("a &amp; &lt;b&gt; &quot;c&quot; &#39;d&#39; &amp;amp;"));
    }

    void money_data() {
        QTest::addColumn<qint64>("cents");
        QTest::addColumn<QString>("currency");
        QTest::addColumn<QString>("text");
        // LL makes the literal a qint64 like its column; QTest stops on a value whose type differs
        // from the column's.
        QTest::newRow("rand") << 123450LL << "ZAR" << nb("R 1 234,50");
        QTest::newRow("rand millions") << 123456750LL << "ZAR" << nb("R 1 234 567,50");
        // The minus stands before the currency sign, not between it and the digits.
        QTest::newRow("negative rand") << -1200LL << "ZAR" << nb("-R 12,00");
        QTest::newRow("no currency is rand") << 5LL << "" << nb("R 0,05");
        QTest::newRow("dollars") << 123450LL << "USD"
                                 << "$1,234.50";
        QTest::newRow("pounds") << 123450LL << "GBP" << QString(QChar(0xA3)) + "1,234.50";
        // The euro form swaps the separators, with points for thousands and a comma for cents, and
        // puts the sign last.
        QTest::newRow("euro") << 123450LL << "EUR" << QString("1.234,50") + QChar(0xA0) + QChar(0x20AC);
        // A code without a form of its own is put in capitals before a plain number, with no
        // thousands grouping.
        QTest::newRow("other code") << 123450LL << "xyz"
                                    << "XYZ 1234.50";
    }
    void money() {
        QFETCH(qint64, cents);
        QFETCH(QString, currency);
        QFETCH(QString, text);
        QCOMPARE(document_text::formatDocumentMoney(Money::fromCents(cents), currency), text);
    }

    void margins_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("sides");
        QTest::newRow("one") << "4mm"
                             << "4mm 4mm 4mm 4mm";
        QTest::newRow("two") << "5mm 10mm"
                             << "5mm 10mm 5mm 10mm";
        // Sides follow the CSS order top, right, bottom, left; with three values the left side
        // repeats the right one.
        QTest::newRow("three") << "5mm 10mm 15mm"
                               << "5mm 10mm 15mm 10mm";
        QTest::newRow("four") << "1mm 2mm 3mm 4mm"
                              << "1mm 2mm 3mm 4mm";
        // A blank text falls back to 10mm on each side.
        QTest::newRow("blank") << "  "
                               << "10mm 10mm 10mm 10mm";
    }
    void margins() {
        QFETCH(QString, text);
        QFETCH(QString, sides);
        const auto s = document_text::marginSides(text);
        QCOMPARE(QStringList({s.top, s.right, s.bottom, s.left}).join(' '), sides);
    }

    void unknown_page_size_prints_as_a4() {
        QJsonObject t = invoice_template::builtIn();
        // Only the size is replaced by A4; the margin given with it is kept and written out for
        // all four sides.
        t.insert("page", QJsonObject{{"size", "B5"}, {"margin", "5mm 10mm"}});
        const QString html = invoice_renderer::render(invoice_template::normalize(t), fixture());
        QVERIFY2(html.contains("@page{size:A4 portrait;margin:5mm 10mm 5mm 10mm;}"),
                 qPrintable(html.left(3000)));
    }

    void normalisation_completes_and_cleans() {
        const QJsonObject input{{"sections_order", QJsonArray{"header", "bogus", "items", "logo", "parties"}},
                                {"visibility", QJsonObject{{"logo", false}}},
                                {"palette", QJsonObject{{"primary", "#123456"}}},
                                {"grid", QJsonObject{{"mode", "grid"}, {"columns", "0"}}}};
        const QJsonObject t = invoice_template::normalize(input);
        // "header" opens out into logo, brand and summary, and "parties" into from and bill_to.
        // "bogus" is dropped, and so is the second "logo", which "header" has already brought in.
        // Kinds that were not asked for, such as totals, are not added.
        QCOMPARE(t.value("sections_order").toArray().toVariantList(),
                 QVariantList({"logo", "brand", "summary", "items", "from", "bill_to"}));
        QCOMPARE(t.value("palette").toObject().value("primary").toString(), QString("#123456"));
        QCOMPARE(t.value("palette").toObject().value("accent").toString(), QString("#3f3f46"));
        const QJsonObject grid = t.value("grid").toObject();
        // The mode "grid" is not kept, and a column count of "0" gives way to 12.
        QCOMPARE(grid.value("mode").toString(), QString("freeform"));
        QCOMPARE(grid.value("columns").toInt(), 12);
        // Rows built from the visible kinds: the hidden logo is left out.
        const QJsonArray rows = grid.value("rows").toArray();
        // Five kinds remain visible and share three rows.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0].toObject().value("items").toArray()[0].toObject().value("component").toString(),
                 QString("brand"));
        QCOMPARE(rows[0].toObject().value("items").toArray()[1].toObject().value("start").toInt(), 5);
        QCOMPARE(t.value("component_styles").toObject().value("title").toObject().value("scale").toString(),
                 QString("1"));
        // The input is a value: normalising twice gives the same.
        QCOMPARE(invoice_template::normalize(t), t);
    }

    void saved_rows_are_clamped() {
        const QJsonObject input{
            {"grid",
             QJsonObject{{"columns", 6},
                         {"rows", QJsonArray{QJsonObject{
                                      {"items", QJsonArray{QJsonObject{{"component", "totals"},
                                                                       {"start", 40},
                                                                       {"span", "x"},
                                                                       {"x", -5},
                                                                       {"w", 2},
                                                                       {"h", 400},
                                                                       {"z", -3}},
                                                           QJsonObject{{"component", "marquee"}}}}}}}}}};
        // Each value is brought into range on its own. With 6 columns, start 40 becomes 6 and the
        // unreadable span takes the full 6. x rises from -5 to 0, w from 2 to its least value 8
        // and z from -3 to 1, while h falls from 400 to 100.
        const QJsonObject e = invoice_template::normalize(input)
                                  .value("grid")
                                  .toObject()
                                  .value("rows")
                                  .toArray()[0]
                                  .toObject()
                                  .value("items")
                                  .toArray()[0]
                                  .toObject();
        // The unknown "marquee" is removed, which leaves one item in the row.
        QCOMPARE(invoice_template::normalize(input)
                     .value("grid")
                     .toObject()
                     .value("rows")
                     .toArray()[0]
                     .toObject()
                     .value("items")
                     .toArray()
                     .size(),
                 1);
        QCOMPARE(e.value("start").toInt(), 6);
        QCOMPARE(e.value("span").toInt(), 6);
        QCOMPARE(e.value("x").toDouble(), 0.0);
        QCOMPARE(e.value("w").toDouble(), 8.0);
        QCOMPARE(e.value("h").toDouble(), 100.0);
        QCOMPARE(e.value("z").toDouble(), 1.0);
    }

    void rows_without_known_kinds_render_structured() {
        const QJsonObject input{
            {"grid",
             QJsonObject{{"rows", QJsonArray{QJsonObject{
                                      {"items", QJsonArray{QJsonObject{{"component", "marquee"}}}}}}}}}};
        // Once the unknown kind is gone no block is left to place, so the renderer turns to the
        // structured layout and the invoice total still gets printed.
        const QString html = invoice_renderer::render(invoice_template::normalize(input), fixture());
        QVERIFY(html.contains("class=\"s-header\""));
        QVERIFY(!html.contains("canvas-block"));
        QVERIFY(html.contains(nb("R 24 880,25")));
    }

    // The item table runs in the page's flow whatever its length; the part above it and the part
    // below (totals once, after the last line) keep their placements within their bands.
    void items_flow_between_the_bands_data() {
        QTest::addColumn<int>("items");
        QTest::newRow("one") << 1;
        QTest::newRow("thirty") << 30;
    }
    void items_flow_between_the_bands() {
        QFETCH(int, items);
        InvoiceDocumentData data = fixture();
        // Repeats the first line as often as the row asks. Only the list changes, so the amounts
        // in the totals no longer add up to it; the case looks at structure alone.
        data.items = QList<DocumentItem>(items, data.items.first());
        const QString html = invoice_renderer::render(invoice_template::normalize({}), data);
        const qsizetype above = html.indexOf("class=\"band band-above\""),
                        table = html.indexOf("class=\"flow-items\""),
                        below = html.indexOf("class=\"band band-below\"");
        // indexOf() gives -1 for a missing part; with above at 0 or more, the chain also proves
        // that the other two are present.
        QVERIFY(above >= 0 && above < table && table < below);
        // One row more than there are items, for the table's heading: 31 rows for thirty items.
        QCOMPARE(html.count("<tr>"), items + 1);
        QCOMPARE(html.count("canvas-block totals"), 1);
        // Only the left edge is fixed; the top may move with the content, so its value is not
        // compared.
        QVERIFY2(blockStyle(html, "totals").startsWith("left:56%;top:"),
                 qPrintable(blockStyle(html, "totals")));
    }

    // Every line of a party shows: its block grows and what lies below moves down with it.
    void parties_grow_to_show_every_line() {
        InvoiceDocumentData data = fixture();
        // Five lines are more than the block is first laid out for. The test asks only that the
        // placement differs from that of the unchanged fixture, not for exact numbers.
        data.customer.lines = {"Sipho Dlamini", "4 Church Street", "Graaff-Reinet 6280, Eastern Cape",
                               "sipho@karooridge.co.za", "VAT No. 4987654321"};
        const QString html = invoice_renderer::render(invoice_template::normalize({}), data);
        const QString plain = invoice_renderer::render(invoice_template::normalize({}), fixture());
        QVERIFY(blockStyle(html, "bill_to") != blockStyle(plain, "bill_to"));
    }

    void long_notes_grow() {
        InvoiceDocumentData data = fixture();
        // 120 letters without a blank, so the room needed has to follow from the length of the
        // text and not from its number of words or entries.
        data.notes = {QString(120, 'n')};
        const QString html = invoice_renderer::render(invoice_template::normalize({}), data);
        const QString plain = invoice_renderer::render(invoice_template::normalize({}), fixture());
        QVERIFY(blockStyle(html, "notes") != blockStyle(plain, "notes"));
    }

    // The VAT row names the rate used; a discount and payments get rows of their own.
    void totals_follow_the_data() {
        InvoiceDocumentData data = fixture();
        data.taxLabel = "VAT 0%";
        data.discountAmount = Money::fromCents(10000);
        data.amountPaid = Money::fromCents(50000);
        // Both layouts have to follow the data, so the same checks run on each.
        for (const QJsonObject& tpl : {invoice_template::normalize({}), invoice_template::pdfTest()}) {
            const QString html = invoice_renderer::render(tpl, data);
            QVERIFY(html.contains("VAT 0%"));
            // Proves that the label comes from the data: a rate written into either layout would
            // still show here.
            QVERIFY(!html.contains("VAT 15%"));
            QVERIFY(html.contains(nb("-R 100,00")));
            QVERIFY(html.contains(data.amountPaid.display()));
            QVERIFY(html.contains(data.amountDue().display()));
        }
    }

    void text_tokens() {
        QJsonObject t = invoice_template::builtIn();
        QJsonObject grid = t.value("grid").toObject();
        // Replaces the built-in rows by a single text block, so the token text is the only thing
        // placed on the canvas.
        grid.insert(
            "rows",
            QJsonArray{QJsonObject{
                {"items", QJsonArray{QJsonObject{
                              {"component", "text"},
                              {"x", 0},
                              {"y", 0},
                              {"text", "Due {{ DUE_DATE }} for {{client_name}}{{nope}}.\nThanks"}}}}}});
        t.insert("grid", grid);
        InvoiceDocumentData data = fixture();
        data.customer.name = "<Thandi & Co>";
        // Token names match in any case and with blanks inside the braces, an unknown one such as
        // {{nope}} leaves nothing behind, and the line break survives. Values are escaped on their
        // way in, so a name holding < or & cannot become markup.
        const QString html = invoice_renderer::render(invoice_template::normalize(t), data);
        QVERIFY2(html.contains("Due 30 Dec 2026 for &lt;Thandi &amp; Co&gt;.\nThanks</p>"),
                 qPrintable(html.right(600)));
    }

    void logo_or_brand_mark() {
        InvoiceDocumentData data = fixture();
        data.logoUrl = "data:image/png;base64,iVBORw0KGgo=";
        QVERIFY(invoice_renderer::render(invoice_template::normalize({}), data)
                    .contains("<img class=\"brand-logo\" src=\"data:image/png"));
        data.logoUrl = "/relative/logo.png"; // unresolved: the brand mark instead
        const QString html = invoice_renderer::render(invoice_template::normalize({}), data);
        QVERIFY(!html.contains("brand-logo\" src"));
        QVERIFY(html.contains("<div class=\"brand-mark\">Karoo Ridge</div>"));
    }

    // The document program and service both send for printing; a change to the renderer shows here.
    void built_in_document_matches_the_fixture() {
        // One template for each layout: the normalised empty one gives the canvas document,
        // pdfTest() the structured one.
        const QList<std::pair<QString, QJsonObject>> templates = {
            {"invoice-minimal.html", invoice_template::normalize({})},
            {"invoice-structured.html", invoice_template::pdfTest()}};
        for (const auto& [name, tpl] : templates) {
            const QString html = invoice_renderer::render(tpl, fixture());
            QFile expected(kFixtures + "/" + name);
            // With the variable set, even to nothing, the files are rewritten from the current
            // output and nothing is compared. Run again without it to test, and read the changed
            // files before keeping them.
            if (qEnvironmentVariableIsSet("NORVY_UPDATE_FIXTURES")) {
                QVERIFY(expected.open(QIODevice::WriteOnly));
                expected.write(html.toUtf8());
                continue;
            }
            QVERIFY2(expected.open(QIODevice::ReadOnly), qPrintable(name));
            // The whole text must match, so a single changed blank in the markup or the styles
            // fails here.
            QCOMPARE(html, QString::fromUtf8(expected.readAll()));
        }
    }
};

// Needs no display: the documents are built as text, without any widgets.
QTEST_GUILESS_MAIN(InvoiceDocumentsTest)
#include "test_invoice_documents.moc"
