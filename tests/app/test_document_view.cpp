// The document view reaches the program's own origin through the asset table.
#include "app/DocumentView.h"

#include <QApplication>
#include <QSignalSpy>
#include <QtTest>

class DocumentViewTest : public QObject {
    Q_OBJECT

    static QString textOf(DocumentView& view) {
        QString text;
        bool done = false;
        view.page()->toPlainText([&](const QString& t) {
            text = t;
            done = true;
        });
        for (int i = 0; i < 1000 && !done; ++i) QTest::qWait(10);
        return text;
    }

private slots:
    void loads_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("screen path falls back to the page") << "/invoice/42" << "Norvy - Business Management Platform" << "";
        QTest::newRow("page without .html") << "/coming-soon" << "Norvy — Coming Soon" << "Coming soon.";
        QTest::newRow("plain text") << "/robots.txt" << "" << "User-agent: *";
    }
    void loads() {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QFETCH(QString, text);
        DocumentView view;
        view.resize(800, 600);
        QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
        view.load(DocumentView::origin().resolved(QUrl(path)));
        QVERIFY(loaded.wait(20000));
        QVERIFY(loaded.first().first().toBool());
        if (!title.isEmpty()) QCOMPARE(view.title(), title);
        if (!text.isEmpty()) QVERIFY(textOf(view).contains(text));
    }
};

int main(int argc, char** argv) {
    DocumentView::registerScheme();
    QApplication app(argc, argv);
    DocumentViewTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_document_view.moc"
