#pragma once
#include <QString>

// A stored file path (logo, avatar, upload) as an address: escaped slashes
// undone; http(s) addresses kept; otherwise "/public/…" goes under
// API_BASE_URL and any other path under PUBLIC_API_BASE_URL. Empty gives "".
QString publicFileUrl(const QString& stored);
