#include "DocumentView.h"

#include "core/AssetTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>
#include <QOpenGLContext>

// Exported by Qt GUI for modules such as the web engine, though not in its public headers.
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace {
void resolveAsset(const QString& path, QByteArray* bytes, QByteArray* contentType) {
    const assets::Asset asset = assets::resolve(path);
    *bytes = asset.bytes;
    *contentType = asset.contentType;
}

// The web engine shares its OpenGL resources with the window through Qt's
// global share context. Asked for before the application starts, Qt makes that
// context at start, which loads the OpenGL driver (over 100 ms under Xvfb) for
// every run, documents or not; so it is made here, as Qt would have made it,
// just before the engine is first loaded.
void shareOpenGlContexts() {
    if (QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts) && QOpenGLContext::globalShareContext())
        return;
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    auto* context = new QOpenGLContext(qApp);
    context->setFormat(QSurfaceFormat::defaultFormat());
    context->create();
    qt_gl_set_global_share_context(context);
}

QString modulePath() {
    const QString configured = qEnvironmentVariable("NORVY_DOCUMENT_ENGINE");
    if (!configured.isEmpty()) return configured;
    return QDir(QCoreApplication::applicationDirPath()).filePath("libnorvy-document-engine.so");
}
} // namespace

DocumentView* DocumentView::create(QWidget* parent, QString* error) {
    static document_engine::Create create = nullptr;
    static QString failure;
    if (!create && failure.isEmpty()) {
        shareOpenGlContexts();
        QLibrary module(modulePath());
        create = reinterpret_cast<document_engine::Create>(module.resolve(document_engine::kEntryPoint));
        if (!create)
            failure =
                QStringLiteral("The document viewer could not be loaded (%1).").arg(module.errorString());
    }
    if (!create) {
        if (error) *error = failure;
        return nullptr;
    }
    return create(parent, &resolveAsset);
}
