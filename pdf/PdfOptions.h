#pragma once
#include <QJsonObject>
#include <QPageLayout>
#include <optional>

// Reads the request's options: `format` (A4, A3, A5, Letter, Legal, Tabloid; anything else A4),
// `landscape`, `margin` {top, right, bottom, left} as CSS lengths (mm, cm, in, px, pt or 0).
// Nothing when a margin cannot be read.
std::optional<QPageLayout> pageLayoutFromOptions(const QJsonObject& options);
