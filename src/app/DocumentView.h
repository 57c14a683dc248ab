#pragma once
#include <QWebEngineView>

// The document view: HTML documents, previews and printing. Its own origin,
// "norvy://app/", is served from the embedded asset table.
class DocumentView : public QWebEngineView {
    Q_OBJECT
public:
    explicit DocumentView(QWidget* parent = nullptr);
    static QUrl origin();
    // Must run once before the application object is created.
    static void registerScheme();
};
