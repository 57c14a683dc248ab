#pragma once
#include <QJsonObject>

// Checks every text of a request body before any handler reads it: a text longer than
// kMaxText characters or holding a NUL character is refused with 422 naming its field.
// Fields with tighter limits check those themselves. A document sent whole for
// printing (the top-level "html") is bounded by the body cap alone.
namespace body_guard {
constexpr int kMaxText = 10000;
void check(const QJsonObject& body); // throws HttpError
} // namespace body_guard
