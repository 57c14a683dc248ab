// A modal dialog dims the window behind it while it shows; a dialog that is not modal does not.
#include "ui/DialogBackdrop.h"

#include <QDialog>
#include <QtTest>

class DialogBackdropTest : public QObject {
    Q_OBJECT
    static QWidget* sheetOf(QWidget& window) { return window.findChild<QWidget*>("dialogBackdrop"); }

private slots:
    void initTestCase() { DialogBackdrop::install(); }

    void aModalDialogDimsItsWindowUntilItCloses() {
        QWidget window;
        window.resize(800, 600);
        window.show();
        auto* dialog = new QDialog(&window);
        dialog->open(); // window-modal, as the kit's dialogs are opened
        QWidget* sheet = sheetOf(window);
        QVERIFY(sheet && sheet->isVisible());
        QCOMPARE(sheet->geometry(), window.rect());
        window.resize(1000, 700); // it follows its window
        QTRY_COMPARE(sheet->geometry(), window.rect());
        dialog->reject();
        QTRY_VERIFY(!sheetOf(window));
    }

    void aModelessDialogLeavesTheWindowAlone() {
        QWidget window;
        window.show();
        QDialog dialog(&window);
        dialog.show();
        QVERIFY(!sheetOf(window));
    }
};

QTEST_MAIN(DialogBackdropTest)
#include "test_dialog_backdrop.moc"
