#pragma once
#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <optional>

// Business model canvases as stored and as the program reads them: the form's fields, the nine
// blocks of items saved whole, the revision that refuses a save made on an older copy, and the
// comparison of two canvases.
namespace canvas_records {
// The nine blocks' keys, in the order the board draws them.
const QStringList& blockKeys();
const QStringList& statuses(); // "draft", "active", "archived", "template"

// What a save writes: the form's fields present in the body (name required when creating) and
// the nine blocks when any is present. 422 names the field.
struct Fields {
    QJsonObject columns; // name, description, notes, version, status
    std::optional<QJsonObject>
        blocks;                     // the blocks named (all nine when creating), each a list of checked items
    std::optional<qint64> revision; // the revision the caller's copy was read at
};
Fields validated(const QJsonObject& body, bool creating);

// The canvases of a portfolio, newest first, optionally of one status and matching a search.
QJsonArray list(qint64 portfolioId, const QString& status, const QString& search);
// The canvas as the program reads it, or 404.
QJsonObject canvas(qint64 portfolioId, qint64 canvasId);
qint64 insert(qint64 portfolioId, qint64 userId, const Fields& fields);
// Writes a save onto the canvas in one transaction; 409 when the caller's copy is older than the
// stored one, so two people never overwrite each other unseen.
void update(qint64 portfolioId, qint64 canvasId, qint64 userId, const Fields& fields);
void remove(qint64 portfolioId, qint64 canvasId);
// The saved states of a canvas, newest first: revision, saved_at, saved_by_name.
QJsonArray revisions(qint64 portfolioId, qint64 canvasId);
// Per block, the item names only in the first, only in the second, and in both.
QJsonObject compare(const QJsonObject& first, const QJsonObject& second);
} // namespace canvas_records
