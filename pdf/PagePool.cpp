#include "PagePool.h"
#include "TimeScale.h"

#include "DocumentScheme.h"
#include "PageNumbers.h"
#include "RequestGuard.h"

#include <QMetaObject>
#include <QTimer>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <utility>

namespace {

constexpr int kTimeoutMs = 30000;
// A document still loading this long after it was opened is printed as it stands. Its text is in;
// what keeps it loading is a part that will never come (the web engine, drawing no page on screen,
// can wait forever on an <object> once a stylesheet in the head has failed).
constexpr int kLoadingMs = 8000;
constexpr int kResetMs = 5000;
// The room kept at the foot of each page of a document of several pages, for its page number.
constexpr double kFootMm = 10;

// A page that shows one document per job: the first main-frame navigation to that document is
// accepted and every later one refused (a refresh, a redirect to itself or elsewhere, a link), so a
// document cannot loop or leave. Subframes may start; the request guard decides what they load.
class GuardedPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;
    void open(const QUrl& url) {
        document_ = url;
        navigated_ = false;
        load(url);
    }
    const QUrl& document() const { return document_; }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
        if (!isMainFrame) return true;
        if (navigated_ || url != document_) return false;
        navigated_ = true;
        return true;
    }
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
    // What a document says to its console (refused files, its own text) stays out of the log.
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int,
                                  const QString&) override {}

private:
    QUrl document_;
    bool navigated_ = false;
};

void harden(QWebEngineSettings* s) {
    s->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    s->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    s->setAttribute(QWebEngineSettings::LocalStorageEnabled, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    s->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    s->setAttribute(QWebEngineSettings::WebGLEnabled, false);
    s->setAttribute(QWebEngineSettings::Accelerated2dCanvasEnabled, false);
    s->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    s->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
    s->setAttribute(QWebEngineSettings::NavigateOnDropEnabled, false);
    s->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    s->setAttribute(QWebEngineSettings::PrintElementBackgrounds, true);
}

} // namespace

PagePool::PagePool(int pages, const QStringList& allowedPrefixes, QObject* parent)
    : QObject(parent), profile_(new QWebEngineProfile(this)), scheme_(new DocumentScheme(this)) {
    // Off the record: no cookies, cache or storage on disk.
    profile_->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile_->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    profile_->setSpellCheckEnabled(false);
    profile_->setUrlRequestInterceptor(new RequestGuard(allowedPrefixes, profile_));
    profile_->installUrlSchemeHandler(DocumentScheme::name, scheme_);
    harden(profile_->settings());
    for (int i = 0; i < pages; ++i) {
        auto* page = new GuardedPage(profile_, this);
        harden(page->settings());
        // Starts the renderer now, not at the first request.
        reset(page);
    }
}

void PagePool::submit(PdfJob job, Done done) {
    QMetaObject::invokeMethod(this, [this, pending = Pending{std::move(job), std::move(done)}]() mutable {
        enqueue(std::move(pending));
    });
}

void PagePool::enqueue(Pending pending) {
    queue_.enqueue(std::move(pending));
    runNext();
}

void PagePool::runNext() {
    while (!free_.isEmpty() && !queue_.isEmpty())
        print(free_.takeLast(), queue_.dequeue());
}

// Calls `then` once the page's current document has finished loading (true) or failed (false);
// loads of any other address (refused navigations, the previous document) are ignored.
void PagePool::whenLoaded(QWebEnginePage* page, std::function<void(bool)> then) {
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(page, &QWebEnginePage::loadingChanged, this,
                          [page, connection, then](const QWebEngineLoadingInfo& info) {
                              const auto* guarded = static_cast<GuardedPage*>(page);
                              if (info.url() != guarded->document()) return;
                              if (info.status() != QWebEngineLoadingInfo::LoadSucceededStatus &&
                                  info.status() != QWebEngineLoadingInfo::LoadFailedStatus)
                                  return;
                              disconnect(*connection);
                              then(info.status() == QWebEngineLoadingInfo::LoadSucceededStatus);
                          });
}

void PagePool::print(QWebEnginePage* page, Pending pending) {
    auto* guarded = static_cast<GuardedPage*>(page);
    const QString token = DocumentScheme::newToken();
    const QUrl url = scheme_->add(token, pending.job.html);

    // Exactly one answer, whichever comes first: the printed PDF, a failed load, the renderer
    // stopping or the time-out.
    auto state = std::make_shared<Pending>(std::move(pending));
    auto stopped = std::make_shared<QMetaObject::Connection>();
    auto* timer = new QTimer(page);
    timer->setSingleShot(true);
    auto* loading = new QTimer(page);
    loading->setSingleShot(true);
    auto close = [this, token, state, timer, loading, stopped] {
        disconnect(*stopped);
        timer->deleteLater();
        loading->deleteLater();
        scheme_->remove(token);
        state->job.html.clear();
        return std::exchange(state->done, nullptr);
    };
    auto finish = [this, page, state, close](const PdfResult& result) {
        if (!state->done) return;
        close()(result);
        reset(page);
    };
    auto printing = std::make_shared<bool>(false);
    connect(timer, &QTimer::timeout, this, [finish, printing] {
        std::fprintf(stderr, "norvy-pdf: a document was not printed within %d s (%s)\n", kTimeoutMs / 1000,
                     *printing ? "printing" : "loading");
        finish({{}, 504, "Rendering the document took too long."});
    });
    // A renderer that stops (out of memory, killed) ends the job at once; the document is tried once
    // more on the same page once a new renderer has drawn its blank document, before the client
    // hears of it.
    *stopped = connect(
        page, &QWebEnginePage::renderProcessTerminated, this,
        [this, page, state, close, finish](QWebEnginePage::RenderProcessTerminationStatus status,
                                           int exitCode) {
            if (!state->done) return;
            std::fprintf(stderr, "norvy-pdf: a renderer stopped while printing (status %d, exit %d)\n",
                         int(status), exitCode);
            if (state->retried) return finish({{}, 500, "The document could not be printed."});
            auto again = std::make_shared<Pending>(Pending{std::move(state->job), close(), true});
            reset(page, [this, again](QWebEnginePage* fresh) { print(fresh, std::move(*again)); });
        });
    // A document of more than one page is printed again with room at the foot of each page, where
    // its page numbers are then written (see PageNumbers).
    auto printNow = [page, state, finish, printing] {
        if (!state->done || std::exchange(*printing, true)) return;
        page->printToPdf(
            [page, state, finish](const QByteArray& pdf) {
                if (pdf.isEmpty()) return finish({{}, 500, "The document could not be printed."});
                if (page_numbers::count(pdf) < 2) return finish({pdf, 200, {}});
                QPageLayout numbered = state->job.layout;
                QMarginsF margins = numbered.margins(QPageLayout::Millimeter);
                margins.setBottom(std::max(margins.bottom(), kFootMm));
                numbered.setUnits(QPageLayout::Millimeter);
                numbered.setMargins(margins);
                page->printToPdf(
                    [finish, pdf](const QByteArray& again) {
                        finish({again.isEmpty() ? pdf : page_numbers::stamp(again), 200, {}});
                    },
                    numbered);
            },
            state->job.layout);
    };
    whenLoaded(page, [state, finish, printNow](bool ok) {
        if (!state->done) return;
        if (!ok) return finish({{}, 422, "The document could not be loaded."});
        printNow();
    });
    connect(loading, &QTimer::timeout, this, [state, printing, printNow] {
        if (!state->done || *printing) return;
        std::fprintf(stderr, "norvy-pdf: a document still loading after %.1f s is printed as it stands\n",
                     timing::scaled(kLoadingMs) / 1000.0);
        printNow();
    });
    loading->start(timing::scaled(kLoadingMs));
    timer->start(kTimeoutMs);
    guarded->open(url);
}

void PagePool::reset(QWebEnginePage* page, std::function<void(QWebEnginePage*)> then) {
    auto* guarded = static_cast<GuardedPage*>(page);
    const QString token = DocumentScheme::newToken();
    const QUrl url = scheme_->add(token, "<!DOCTYPE html><title>blank</title>");
    // A page whose blank document never loads (its renderer is gone) is taken back all the same:
    // the next document it opens starts a new renderer.
    auto back = std::make_shared<bool>(false);
    auto takeBack = [this, page, token, back, then](bool) {
        if (std::exchange(*back, true)) return;
        scheme_->remove(token);
        if (then)
            then(page);
        else
            release(page);
    };
    whenLoaded(page, takeBack);
    QTimer::singleShot(kResetMs, this, [takeBack] { takeBack(false); });
    guarded->open(url);
}

void PagePool::release(QWebEnginePage* page) {
    free_.append(page);
    QMetaObject::invokeMethod(this, &PagePool::runNext, Qt::QueuedConnection);
}
