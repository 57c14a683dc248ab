// A notice shows every line of its text: at its width it is as tall as its wrapped lines, in a
// wide window and in a narrow one.
#include "ui/Notices.h"

#include <QLabel>
#include <QtTest>

class NoticesTest : public QObject {
    Q_OBJECT
private slots:
    void aLongNoticeShowsAllItsLines_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("wide window") << 1366;
        QTest::newRow("narrow window") << 420;
    }
    void aLongNoticeShowsAllItsLines() {
        QFETCH(int, width);
        QWidget window;
        window.resize(width, 700);
        Notices notices(&window);
        window.show();
        notices.notify("Create your first portfolio",
                       "You don't belong to any portfolio yet. Create one here, or open the invitation a "
                       "team has sent you; until then the screens have nothing to show.");
        auto* body = window.findChild<QLabel*>("noticeBody");
        QVERIFY(body);
        QTRY_VERIFY(body->isVisible());
        QTRY_VERIFY2(
            body->height() >= body->heightForWidth(body->width()),
            qPrintable(
                QStringLiteral("%1 < %2").arg(body->height()).arg(body->heightForWidth(body->width()))));
        auto* notice = body->window() == &window ? body->parentWidget() : nullptr;
        QVERIFY(notice && window.rect().contains(notice->geometry()));
    }
};

QTEST_MAIN(NoticesTest)
#include "test_notices.moc"
