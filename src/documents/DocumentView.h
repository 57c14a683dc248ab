#pragma once
#include <QUrl>
#include <QWidget>
#include <functional>

// The document view: HTML documents, previews and printing. Its own origin,
// "norvy://app/", is served from the embedded asset table. The web engine
// behind it is a module loaded the first time a screen asks for a view, so a
// start of the program that shows no document does not pay for loading it.
class DocumentView {
public:
    virtual ~DocumentView() = default;

    // A new view owned by `parent`; nullptr (with the reason in `error`) when
    // the web engine cannot be loaded.
    static DocumentView* create(QWidget* parent, QString* error = nullptr);
    static QUrl origin() { return QUrl("norvy://app/"); }

    virtual QWidget* widget() = 0;
    // `done` runs once the page has loaded (false when it failed).
    virtual void load(const QUrl& url, std::function<void(bool ok)> done) = 0;
    virtual void setHtml(const QString& html, std::function<void(bool ok)> done) = 0;
    virtual QString title() const = 0;
    virtual void plainText(std::function<void(const QString&)> done) = 0;
};

// What the engine module is handed and answers (the module's one entry point).
namespace document_engine {
using Resolve = void (*)(const QString& path, QByteArray* bytes, QByteArray* contentType);
using Create = DocumentView* (*)(QWidget* parent, Resolve resolve);
constexpr const char* kEntryPoint = "norvy_create_document_view";
} // namespace document_engine
