#include "AssetTable.h"

#include "AssetData.h"

#include <QHash>
#include <brotli/decode.h>

namespace assets {
namespace {
const QHash<QString, const AssetData*>& index() {
    static const QHash<QString, const AssetData*> table = [] {
        QHash<QString, const AssetData*> t;
        for (std::size_t i = 0; i < kAssetCount; ++i)
            t.insert(QString::fromLatin1(kAssetData[i].path), &kAssetData[i]);
        return t;
    }();
    return table;
}
} // namespace

QByteArray contentTypeOf(const QString& path) {
    static const QHash<QString, QByteArray> types = {{"html", "text/html; charset=utf-8"},
                                                     {"css", "text/css; charset=utf-8"},
                                                     {"js", "text/javascript; charset=utf-8"},
                                                     {"svg", "image/svg+xml"},
                                                     {"png", "image/png"},
                                                     {"ico", "image/x-icon"},
                                                     {"txt", "text/plain; charset=utf-8"},
                                                     {"json", "application/json"},
                                                     {"woff2", "font/woff2"}};
    return types.value(path.section('.', -1).toLower(), "application/octet-stream");
}

std::optional<Asset> find(const QString& path) {
    const AssetData* entry = index().value(path);
    if (!entry) return std::nullopt;
    QByteArray bytes(qsizetype(entry->size), Qt::Uninitialized);
    size_t size = entry->size;
    if (BrotliDecoderDecompress(entry->packedSize, entry->packed, &size,
                                reinterpret_cast<uint8_t*>(bytes.data())) != BROTLI_DECODER_RESULT_SUCCESS ||
        size != entry->size)
        return std::nullopt;
    return Asset{path, bytes, contentTypeOf(path)};
}

Asset resolve(const QString& path) {
    for (const QString& candidate : {path, path + ".html", path + "/index.html"})
        if (auto asset = find(candidate)) return *asset;
    return *find("/index.html");
}

} // namespace assets
