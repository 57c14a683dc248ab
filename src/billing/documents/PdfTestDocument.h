#pragma once
#include <QList>
#include <QString>
#include <QUrl>

// The fixed sample invoice the PDF service test bench sends: one A4 page in the structured
// arrangement, its texts and colours taken from the bench's fields.
namespace pdf_test_document {

struct Preset {
    QString name, primary, accent, highlight, surface, paper, text, muted, line;
};
const QList<Preset>& presets(); // "editorial", "midnight", "amber"

struct Fields {
    QString invoiceNumber = "INV-2026-001";
    QString issueDate = "11 April 2026";
    QString dueDate = "18 April 2026";
    QString preset = "editorial";
    QString primary = "#01847e", accent = "#f0742e";
    QString title = "Invoice";
    QString subtitle, footerNote; // the PDF test template's texts when left as built
    QString paymentInstructions = "Paid via EFT";
    bool showStatusBadge = true;
    bool showPaymentInstructions = true;
    Fields();
};

QString html(const Fields& fields);

// The service's health address: the endpoint with a trailing "/generate-pdf" (and "/") made
// "/health"; empty when the endpoint is not an http(s) address.
QString healthAddress(const QString& endpoint);
// The endpoint with debug_source=invoice-pdf-test and _ts={ms} added to its query.
QUrl requestAddress(const QString& endpoint, qint64 msSinceEpoch);

} // namespace pdf_test_document
