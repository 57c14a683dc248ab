// The one date rule and the kit's date field: shown "2 Jan 2027", written "2 January 2027" on
// documents and e-mails, typed in the shown form, and the wheel of an unfocused field changes nothing.
#include "Dates.h"
#include "core/Formats.h"
#include "ui/DateField.h"

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QWheelEvent>
#include <QtTest>

class DateFieldTest : public QObject {
    Q_OBJECT

private slots:
    void theRule_data() {
        QTest::addColumn<QString>("iso");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("written");
        QTest::newRow("a day") << "2027-01-02"
                               << "2 Jan 2027"
                               << "2 January 2027";
        QTest::newRow("a time stamp") << "2026-12-15T10:00:00"
                                      << "15 Dec 2026"
                                      << "15 December 2026";
        QTest::newRow("unreadable stays") << "soon"
                                          << "soon"
                                          << "soon";
    }
    void theRule() {
        QFETCH(QString, iso);
        QTEST(dates::shownFromIso(iso), "shown");
        QTEST(dates::writtenFromIso(iso), "written");
    }

    void screensShowTheSameForm() {
        QCOMPARE(formats::shortDate("2027-01-02"), QString("2 Jan 2027"));
        QCOMPARE(formats::kDateForm, dates::kShownForm);
    }

    void theFieldShowsAndTakesTheShownForm() {
        QDateEdit* field = date_field::make("due", QDate(2027, 1, 2));
        std::unique_ptr<QDateEdit> owner(field);
        field->show();
        QCOMPARE(field->text(), QString("2 Jan 2027"));
        // What a person types (or pastes) in the shown form is read back.
        QLineEdit* text = field->findChild<QLineEdit*>();
        QVERIFY(text);
        text->setText("15 Mar 2027");
        field->interpretText();
        QCOMPARE(field->date(), QDate(2027, 3, 15));
        QCOMPARE(field->date().toString(Qt::ISODate), QString("2027-03-15")); // as it travels
    }

    void theWheelOfAnUnfocusedFieldChangesNothing() {
        QWidget form;
        QDateEdit* field = date_field::make("issue", QDate(2027, 1, 2));
        field->setParent(&form);
        form.show();
        QWheelEvent wheel(QPointF(5, 5), field->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(field, &wheel);
        QCOMPARE(field->date(), QDate(2027, 1, 2));
    }
};

QTEST_MAIN(DateFieldTest)
#include "test_date_field.moc"
