// A stretching column keeps its title's width: in a narrow table it stops stretching (the table
// scrolls sideways), in a wide one it fills the table again.
#include "ui/HeaderFit.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QtTest>

class HeaderFitTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // titles padded as the program's style pads them
        qApp->setStyleSheet("QHeaderView::section { padding: 9px 14px; font-weight: 600; }");
        HeaderFit::install();
    }

    void aStretchingTitleIsNeverCut() {
        QWidget page; // a child is sized as asked (a window is kept within the screen)
        page.resize(1300, 300);
        auto& table = *new QTableWidget(1, 9, &page);
        table.setHorizontalHeaderLabels({"Date", "Description", "Type", "Amount", "From / Deposit",
                                         "To / Category", "Ref", "Status", "Actions"});
        QHeaderView* header = table.horizontalHeader();
        const QList<int> widths = {128, 0, 100, 100, 170, 170, 72, 76, 72};
        for (int column = 0; column < widths.size(); ++column)
            if (widths[column]) table.setColumnWidth(column, widths[column]);
        header->setSectionResizeMode(1, QHeaderView::Stretch);
        table.setGeometry(0, 0, 1000, 200);
        page.show();
        table.setGeometry(0, 0, 615, 200); // the window made narrow
        QTRY_VERIFY(header->sectionSize(1) >= header->sectionSizeHint(1));

        table.setGeometry(0, 0, 1250, 200);
        QTRY_COMPARE(header->sectionResizeMode(1), QHeaderView::Stretch);
        QTRY_VERIFY(header->sectionSize(1) > header->sectionSizeHint(1)); // it fills the table again
    }
};

QTEST_MAIN(HeaderFitTest)
#include "test_header_fit.moc"
