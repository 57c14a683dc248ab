#pragma once
#include "service/Reply.h"

#include <QJsonArray>

// The answer a list view is handed when the screen gathered its rows from several calls (one per
// employee): the rows under "items", or the refusal's text.
inline Reply gatheredRows(const QJsonArray& rows) {
    Reply r;
    r.ok = true;
    r.status = 200;
    r.payload = {{"items", rows}};
    r.raw = {{"success", true}};
    return r;
}
inline Reply gatheringFailed(const QString& text) {
    Reply r;
    r.error = text;
    return r;
}
