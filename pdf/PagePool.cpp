#include "PagePool.h"

#include "DocumentScheme.h"
#include "RequestGuard.h"

#include <QMetaObject>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <memory>
#include <utility>

namespace {

constexpr int kTimeoutMs = 30000;

// A page that stays on its document: no navigation elsewhere (links, meta refresh, forms).
class GuardedPage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;
    QUrl document;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) override {
        return !isMainFrame || url == document || url == QUrl("about:blank");
    }
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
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
        // Starts the renderer now, not at the first request; the page serves once it has loaded.
        auto warm = std::make_shared<QMetaObject::Connection>();
        *warm = connect(page, &QWebEnginePage::loadFinished, this, [this, page, warm] {
            disconnect(*warm);
            release(page);
        });
        page->setHtml("<!DOCTYPE html><title>warm</title>");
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

void PagePool::print(QWebEnginePage* page, Pending pending) {
    const quint64 id = nextId_++;
    auto* guarded = static_cast<GuardedPage*>(page);
    guarded->document = scheme_->add(id, pending.job.html);
    pending.job.html.clear();

    // Exactly one answer, whichever comes first: the printed PDF, a failed load or the time-out.
    auto state = std::make_shared<Pending>(std::move(pending));
    auto* timer = new QTimer(page);
    timer->setSingleShot(true);
    auto loaded = std::make_shared<QMetaObject::Connection>();
    auto finish = [this, page, id, state, timer, loaded](const PdfResult& result) {
        if (!state->done) return;
        const Done done = std::exchange(state->done, nullptr);
        timer->deleteLater();
        disconnect(*loaded);
        scheme_->remove(id);
        done(result);
        release(page);
    };
    connect(timer, &QTimer::timeout, this, [page, finish] {
        page->triggerAction(QWebEnginePage::Stop);
        finish({{}, 504, "Rendering the document took too long."});
    });
    *loaded = connect(page, &QWebEnginePage::loadFinished, this, [page, state, finish](bool ok) {
        if (!state->done) return;
        if (!ok) {
            finish({{}, 422, "The document could not be loaded."});
            return;
        }
        page->printToPdf(
            [finish](const QByteArray& pdf) {
                if (pdf.isEmpty())
                    finish({{}, 500, "The document could not be printed."});
                else
                    finish({pdf, 200, {}});
            },
            state->job.layout);
    });
    timer->start(kTimeoutMs);
    page->load(guarded->document);
}

void PagePool::release(QWebEnginePage* page) {
    free_.append(page);
    QMetaObject::invokeMethod(this, &PagePool::runNext, Qt::QueuedConnection);
}
