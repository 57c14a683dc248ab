#include "DocumentView.h"

#include "AssetTable.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibrary>

namespace {
void resolveAsset(const QString& path, QByteArray* bytes, QByteArray* contentType) {
    const assets::Asset asset = assets::resolve(path);
    *bytes = asset.bytes;
    *contentType = asset.contentType;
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
