// The document view reaches the program's own origin through the asset table,
// with its web engine loaded only when the first view is made.
#include "documents/DocumentView.h"

#include <QApplication>
#include <QOpenGLContext>
#include <QtTest>
#include <link.h>

namespace {
bool engineLoaded() {
    bool found = false;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) {
            if (QByteArray(info->dlpi_name).contains("libQt6WebEngineCore")) *static_cast<bool*>(data) = true;
            return 0;
        },
        &found);
    return found;
}
} // namespace

class DocumentViewTest : public QObject {
    Q_OBJECT

    static QString textOf(DocumentView& view) {
        QString text;
        bool done = false;
        view.plainText([&](const QString& t) {
            text = t;
            done = true;
        });
        for (int i = 0; i < 1000 && !done; ++i)
            QTest::qWait(10);
        return text;
    }

private slots:
    // Nor is the OpenGL context it shares with the window made before then.
    void engineWaitsForTheFirstView() {
        QVERIFY(!engineLoaded());
        QVERIFY(!QOpenGLContext::globalShareContext());
        QWidget host;
        QVERIFY(DocumentView::create(&host));
        QVERIFY(engineLoaded());
        QVERIFY(QOpenGLContext::globalShareContext());
    }

    void loads_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("screen path falls back to the page") << "/invoice/42"
                                                            << "Norvy - Business Management Platform"
                                                            << "";
        QTest::newRow("page without .html") << "/coming-soon"
                                            << "Norvy — Coming Soon"
                                            << "Coming soon.";
        QTest::newRow("plain text") << "/robots.txt"
                                    << ""
                                    << "User-agent: *";
    }
    void loads() {
        QFETCH(QString, path);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QWidget host;
        host.resize(800, 600);
        DocumentView* view = DocumentView::create(&host);
        QVERIFY(view);
        view->widget()->resize(800, 600);
        int loaded = -1;
        view->load(DocumentView::origin().resolved(QUrl(path)), [&](bool ok) { loaded = ok; });
        QTRY_VERIFY_WITH_TIMEOUT(loaded >= 0, 20000);
        QCOMPARE(loaded, 1);
        if (!title.isEmpty()) QCOMPARE(view->title(), title);
        if (!text.isEmpty()) QVERIFY(textOf(*view).contains(text));
    }
};

int main(int argc, char** argv) {
    // As in the program: the engine's OpenGL sharing is set up when it is first loaded.
    QApplication app(argc, argv);
    DocumentViewTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_document_view.moc"
