// Charts come from a module loaded with the first chart. With it, a chart
// draws bars and rings; without it (NORVY_CHART_ENGINE naming a missing
// file), the chart says it could not be loaded and takes the same calls.
#include "ui/ChartView.h"

#include <QLabel>
#include <QtTest>

class ChartViewTest : public QObject {
    Q_OBJECT

private slots:
    void drawsOrSaysWhy() {
        QWidget screen;
        ChartView* view = ChartView::create(120, &screen);
        QCOMPARE(view->widget()->parentWidget(), &screen);
        QCOMPARE(view->widget()->minimumHeight(), 120);

        BarChart bars;
        bars.categories = {"Oct", "Nov", "Dec"};
        bars.sets = {{"Paid", QColor("#10b981"), {1470, 0, 550}},
                     {"Unpaid", QColor("#f59e0b"), {0, 3300, 750}}};
        bars.top = 4000;
        bars.marks = {{"R 0", 0}, {"R 2K", 2000}, {"R 4K", 4000}};
        view->showBars(bars);
        bars.marks.clear(); // a plain value axis
        bars.stacked = true;
        view->showBars(bars);
        view->showRing(RingChart{{{"Paid", 1470, QColor("#10b981")}, {"Overdue", 750, QColor("#ef4444")}}});
        view->clear();
        screen.resize(400, 300);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));

        auto* notice = qobject_cast<QLabel*>(view->widget());
        if (QFileInfo::exists(qEnvironmentVariable("NORVY_CHART_ENGINE"))) {
            QVERIFY(!notice);
            QVERIFY(view->widget()->inherits("QGraphicsView"));
        } else {
            QVERIFY(notice);
            QVERIFY(notice->text().startsWith("Charts could not be loaded"));
        }
    }
};

QTEST_MAIN(ChartViewTest)
#include "test_chart_view.moc"
