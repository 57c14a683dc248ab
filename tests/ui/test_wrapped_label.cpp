// A wrapped label's remembered measurements never go stale: after a new text,
// font, margin, wrapping or style it answers what a plain QLabel in the same
// state answers.
#include "ui/WrappedLabel.h"

#include <QGridLayout>
#include <QtTest>
#include <functional>

class WrappedLabelTest : public QObject {
    Q_OBJECT

    // Asked at the same widths before and after a change, as a layout would.
    static void sameAsQLabel(WrappedLabel& wrapped, QLabel& plain) {
        for (const int width : {80, 160, 320, 80})
            QCOMPARE(wrapped.heightForWidth(width), plain.heightForWidth(width));
        QCOMPARE(wrapped.sizeHint(), plain.sizeHint());
        QCOMPARE(wrapped.minimumSizeHint(), plain.minimumSizeHint());
    }

private slots:
    void answersAfterChange_data() {
        QTest::addColumn<std::function<void(QLabel&)>>("change");
        QTest::newRow("text") << std::function<void(QLabel&)>([](QLabel& l) {
            l.setText("Invoices, quotes, payroll and the books for a growing Durban business");
        });
        QTest::newRow("font") << std::function<void(QLabel&)>([](QLabel& l) {
            QFont f = l.font();
            f.setPixelSize(30);
            l.setFont(f);
        });
        QTest::newRow("margins") << std::function<void(QLabel&)>(
            [](QLabel& l) { l.setContentsMargins(20, 10, 20, 10); });
        QTest::newRow("wrapping off")
            << std::function<void(QLabel&)>([](QLabel& l) { l.setWordWrap(false); });
        QTest::newRow("style sheet") << std::function<void(QLabel&)>(
            [](QLabel& l) { l.setStyleSheet("font-size: 24px; padding: 6px;"); });
        QTest::newRow("border") << std::function<void(QLabel&)>(
            [](QLabel& l) { l.setStyleSheet("border: 5px solid black; margin: 3px;"); });
        QTest::newRow("frame") << std::function<void(QLabel&)>([](QLabel& l) {
            l.setFrameStyle(QFrame::Box);
            l.setLineWidth(4);
        });
        QTest::newRow("rich text") << std::function<void(QLabel&)>([](QLabel& l) {
            l.setTextFormat(Qt::RichText);
            l.setText("<b>Sawubona</b>, welcome back to <i>Norvy</i>, your books are up to date");
        });
    }
    void answersAfterChange() {
        QFETCH(std::function<void(QLabel&)>, change);
        const QString text = "Sawubona, welcome back to Norvy";
        WrappedLabel wrapped(text);
        QLabel plain(text);
        plain.setWordWrap(true);
        sameAsQLabel(wrapped, plain);
        change(wrapped);
        change(plain);
        sameAsQLabel(wrapped, plain);
    }

    // Placed with an alignment in a narrow grid cell (as help steps side by side are), the label
    // still gets the height all its lines take, and gives it back for a shorter text.
    void keepsTheHeightItsLinesTake() {
        QWidget page;
        auto* grid = new QGridLayout(&page);
        auto* label =
            new WrappedLabel("Enter your merchant credentials and choose between test or live mode for "
                             "processing payments.");
        grid->addWidget(label, 0, 0, Qt::AlignTop);
        grid->addWidget(new QLabel("beside"), 0, 1);
        grid->setColumnStretch(0, 1);
        grid->setColumnStretch(1, 3);
        page.resize(360, 40);
        page.show();
        QTRY_VERIFY(label->height() >= label->heightForWidth(label->width()));
        QVERIFY(label->heightForWidth(label->width()) > label->fontMetrics().height() * 2); // it wraps
        label->setText("Short");
        QTRY_COMPARE(label->minimumHeight(), label->heightForWidth(label->width()));
    }
};

QTEST_MAIN(WrappedLabelTest)
#include "test_wrapped_label.moc"
