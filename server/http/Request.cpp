#include "Request.h"

#include "HttpError.h"

qint64 Request::idParam(const QString& name) const {
    bool ok = false;
    const qint64 id = params.value(name).toLongLong(&ok);
    if (!ok || id <= 0) throw HttpError{404, "Not found", {}};
    return id;
}

const UploadedFile* Request::file(const QString& field) const {
    for (const auto& f : files)
        if (f.field == field) return &f;
    return nullptr;
}
