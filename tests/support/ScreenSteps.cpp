#include "ScreenSteps.h"

#include "ServerFixture.h"

#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace steps {
bool waitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms)
        QTest::qWait(20);
    return done();
}

void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void type(QWidget* root, const QString& name, const QString& text) {
    settle();
    auto* edit = root->findChild<QLineEdit*>(name);
    QVERIFY2(edit, qPrintable(name));
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

void choose(QWidget* root, const QString& name, const QString& text) {
    settle();
    auto* box = root->findChild<QComboBox*>(name);
    QVERIFY2(box, qPrintable(name));
    const int at = box->findText(text);
    QVERIFY2(at >= 0, qPrintable(name + ": " + text));
    box->setCurrentIndex(at);
    emit box->activated(at);
}

QPushButton* buttonWithText(QWidget* root, const QString& text) {
    for (QPushButton* b : root->findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

qint64 addClient(ServerFixture& server, const QString& token, qint64 pid, const QString& first,
                 const QString& last, const QString& company) {
    return server
        .call("POST", QStringLiteral("/portfolios/%1/clients").arg(pid),
              {{"first_name", first},
               {"last_name", last},
               {"email", first.toLower() + "@example.co.za"},
               {"company", company},
               {"phone", "+27 82 555 0101"},
               {"address", "14 Juta Street"},
               {"city", "Johannesburg"},
               {"state", "Gauteng"},
               {"zip_code", "2001"},
               {"country", "South Africa"}},
              token)
        .body.value("data")
        .toObject()
        .value("client")
        .toObject()
        .value("id")
        .toInteger();
}

QString day(int offset) {
    return QDate::currentDate().addDays(offset).toString("yyyy-MM-dd");
}

QString tokenOf(const QJsonObject& payload) {
    return payload.value("tokens").toObject().value("access_token").toString();
}

void save(QWidget* w, const QString& name) {
    const QString dir = qEnvironmentVariable("NORVY_SCREENSHOT_DIR");
    if (!dir.isEmpty()) QTest::qWait(300); // the picture is for people: let it lay out and paint
    const QImage image = w->grab().toImage();
    QVERIFY(!image.isNull());
    if (dir.isEmpty()) return;
    QDir().mkpath(dir);
    QVERIFY(image.save(QDir(dir).filePath(name + ".png")));
}
} // namespace steps
