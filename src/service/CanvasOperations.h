#pragma once
#include "Reply.h"

#include <QJsonObject>

class ServiceClient;
class QObject;

// Business model canvases; the portfolio travels as portfolio_id in the query or body, the
// signed-in user as user_id in bodies.
namespace canvas_ops {
// status "" for all; the canvases are list({"canvases"}).
void getCanvases(ServiceClient& c, qint64 pid, const QString& status, const QString& search, QObject* ctx,
                 ReplyCallback done);
void getCanvas(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ReplyCallback done);
// `canvas` is the form's fields and the nine blocks (portfolio_id and user_id added here).
void createCanvas(ServiceClient& c, qint64 pid, qint64 userId, const QJsonObject& canvas, QObject* ctx,
                  ReplyCallback done);
// From the dialog, the form's fields and blocks; from the board, the nine blocks and the revision
// they were read at (a save on an older copy is refused with 409).
void updateCanvas(ServiceClient& c, qint64 pid, qint64 userId, qint64 id, const QJsonObject& canvas,
                  QObject* ctx, ReplyCallback done);
void duplicateCanvas(ServiceClient& c, qint64 pid, qint64 userId, qint64 id, const QString& name,
                     QObject* ctx, ReplyCallback done);
void deleteCanvas(ServiceClient& c, qint64 pid, qint64 id, QObject* ctx, ReplyCallback done);
// `ids` as "first,second".
void compareCanvases(ServiceClient& c, qint64 pid, const QString& ids, QObject* ctx, ReplyCallback done);
// format "json": the canvas as a file that createCanvas takes back.
void exportCanvas(ServiceClient& c, qint64 pid, qint64 id, const QString& format, QObject* ctx,
                  ReplyCallback done);
} // namespace canvas_ops
