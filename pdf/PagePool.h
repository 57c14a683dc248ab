#pragma once
#include "PdfJob.h"

#include <QList>
#include <QObject>
#include <QQueue>
#include <QStringList>
#include <functional>

class DocumentScheme;
class QWebEnginePage;
class QWebEngineProfile;

// Warm pages that print documents to PDF, so a request does not pay a browser start.
// Lives on the GUI thread; submit() may be called from any thread and answers through
// its callback (on the GUI thread) exactly once.
class PagePool : public QObject {
    Q_OBJECT
public:
    PagePool(int pages, const QStringList& allowedPrefixes, QObject* parent = nullptr);
    using Done = std::function<void(const PdfResult&)>;
    void submit(PdfJob job, Done done); // thread-safe

private:
    struct Pending {
        PdfJob job;
        Done done;
        bool retried = false;
    };
    void enqueue(Pending pending);
    void runNext();
    void print(QWebEnginePage* page, Pending pending);
    void whenLoaded(QWebEnginePage* page, std::function<void(bool)> then);
    // Clears the page with a blank document of its own, then frees it (or hands it to `then`): no
    // document, and none of its timers, stays in a page between jobs.
    void reset(QWebEnginePage* page, std::function<void(QWebEnginePage*)> then = {});
    void release(QWebEnginePage* page);

    QWebEngineProfile* profile_;
    DocumentScheme* scheme_;
    QList<QWebEnginePage*> free_;
    QQueue<Pending> queue_;
};
