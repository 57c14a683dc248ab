#pragma once
#include <QByteArray>
#include <QImage>
#include <QJsonObject>
#include <QString>
#include <functional>

class QNetworkAccessManager;
class QWidget;

// The one writer of every business report PDF (project, business and performance reports): a
// branded A4 document drawn directly, with the fixed business sections when the data carries the
// service's `sections`, else a dump of the data's fields. Tables flow over as many pages as their
// rows need; the text is real text.
namespace report_writer {

struct Report {
    QString title;
    QJsonObject data;
    QString logoUrl;
    QString filename;
};

// The document's bytes; `logo` may be null (the header without a logo).
QByteArray draw(const QString& title, const QJsonObject& data, const QImage& logo = {});
// Where a logo address is read from: "/uploads/…" under the service's public files, another "/…"
// on the program's own origin, anything else as it is.
QString logoAddress(const QString& logoUrl);
// Loads the logo (a failure draws the header without it), draws the report and offers it for
// saving under its file name. `done` gets the failure text, empty on success; a cancelled save
// reports "cancelled" as its failure.
void save(QNetworkAccessManager& network, const Report& report, QWidget* parent,
          std::function<void(const QString& failure)> done);

} // namespace report_writer
