#include "ContractPdf.h"

#include "../HrDocumentPdf.h"
#include "../HrDocumentRecords.h"
#include "ContractRecords.h"
#include "SignatureImage.h"
#include "billing/PdfService.h"
#include "core/HtmlSanitiser.h"
#include "http/HttpError.h"

#include <QDateTime>
#include <QLocale>

namespace contract_pdf {
namespace {

QString esc(const QString& s) {
    return s.toHtmlEscaped();
}

QString when(const QString& iso) {
    if (iso.isEmpty()) return "—";
    return QLocale(QLocale::English)
        .toString(QDateTime::fromString(iso, Qt::ISODateWithMs).toUTC(), "d MMMM yyyy 'at' HH:mm:ss 'UTC'");
}

QString img(const QByteArray& bytes, const QByteArray& type) {
    if (bytes.isEmpty()) return {};
    return "<img class=\"sig\" src=\"" + signature_image::dataUrl(bytes, type) + "\" alt=\"\">";
}

QString storedImage(qint64 pid, const QJsonObject& c, bool employer) {
    try {
        const auto i = employer ? contract_records::employerImage(pid, c.value("id").toInteger())
                                : contract_records::signerImage(pid, c.value("id").toInteger());
        return img(i.bytes, i.type);
    } catch (const HttpError&) {
        return {};
    }
}

QString html(qint64 pid, const QJsonObject& c, const QString& employerImage, bool withSigner) {
    const bool landscape = c.value("orientation").toString() == "landscape";
    QString out =
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><style>@page { size: A4 " +
        QString(landscape ? "landscape" : "portrait") +
        "; margin: 20mm; } body { font-family: sans-serif; font-size: 11pt; line-height: 1.45; color: "
        "#1f2933; } .business { font-size: 10pt; color: #52606d; } h1 { font-size: 18pt; margin: 4mm 0 "
        "6mm; } .parties { display: flex; gap: 12mm; margin-top: 14mm; page-break-inside: avoid; } "
        ".party { flex: 1; border-top: 1px solid #9aa5b1; padding-top: 3mm; font-size: 10pt; } "
        "img.sig { max-height: 22mm; max-width: 70mm; display: block; margin-bottom: 2mm; } .typed { "
        "font-family: serif; font-style: italic; font-size: 18pt; } .certificate { page-break-before: "
        "always; } .certificate table { border-collapse: collapse; width: 100%; font-size: 9.5pt; } "
        ".certificate td.hash { font-family: monospace; font-size: 8.5pt; color: #1f2933; width: auto; } "
        ".certificate td { border-bottom: 1px solid #e4e7eb; padding: 2mm; vertical-align: top; "
        "word-break: break-all; } .certificate td:first-child { width: 45mm; color: #52606d; word-break: "
        "normal; }</style></head><body>";
    out += "<div class=\"business\">" + esc(hr_document_records::businessName(pid)) + "</div>";
    out += "<h1>" + esc(c.value("title").toString()) + "</h1>";
    out += "<div class=\"body\">" + html_sanitiser::clean(c.value("body_html").toString()) + "</div>";
    out += "<div class=\"parties\"><div class=\"party\">" + employerImage + "<strong>" +
           esc(c.value("employer_signer_name").toString()) + "</strong><br>" +
           esc(c.value("employer_signer_position").toString()) + "<br>For " +
           esc(hr_document_records::businessName(pid)) + "</div><div class=\"party\">";
    if (withSigner)
        out += (c.value("signature_method").toString() == "drawn"
                    ? storedImage(pid, c, false)
                    : "<div class=\"typed\">" + esc(c.value("signed_by_name").toString()) + "</div>") +
               "<strong>" + esc(c.value("signed_by_name").toString()) +
               "</strong><br>Signed electronically on " + esc(when(c.value("signed_at").toString()));
    else
        out += "<div style=\"height:22mm\"></div><strong>" + esc(c.value("party_name").toString()) +
               "</strong><br>Signature";
    out += "</div></div>";
    if (withSigner) {
        const auto row = [](const QString& k, const QString& v) {
            return "<tr><td>" + esc(k) + "</td><td>" + esc(v) + "</td></tr>";
        };
        out += "<div class=\"certificate\"><h1>Signing certificate</h1><p>This contract was signed "
               "electronically "
               "through a link sent to the signer's e-mail address. The records below were kept when it was "
               "signed.</p><table>";
        out += row("Contract", c.value("title").toString() + QStringLiteral(" (no. %1, version %2)")
                                                                 .arg(c.value("id").toInteger())
                                                                 .arg(c.value("version").toInt()));
        out += row("Issued by", hr_document_records::businessName(pid) + ", signed for by " +
                                    c.value("employer_signer_name").toString() +
                                    (c.value("employer_signer_position").toString().isEmpty()
                                         ? QString()
                                         : ", " + c.value("employer_signer_position").toString()));
        out += row("Sent for signing", when(c.value("sent_at").toString()));
        out += row("Signer", c.value("signed_by_name").toString());
        out += row("Signer's e-mail", c.value("signer_email").toString());
        out += row("Signed at", when(c.value("signed_at").toString()));
        out += row("Signed from address", c.value("signer_address").toString());
        out += row("Browser", c.value("signer_agent").toString());
        out +=
            row("Signature", c.value("signature_method").toString() == "typed" ? "Typed full name"
                                                                               : "Drawn on the signing page");
        // The digest on a line of its own, whole, so it reads (and copies) as one value.
        out += "<tr><td colspan=\"2\">SHA-256 of the PDF shown to the signer</td></tr><tr><td colspan=\"2\" "
               "class=\"hash\">" +
               esc(c.value("sent_pdf_sha256").toString()) + "</td></tr>";
        out += "</table><p>The SHA-256 identifies the exact document the signer was shown: any change to it "
               "gives "
               "another value. This signed copy can be checked on the service's Verify page.</p></div>";
    }
    return out + "</body></html>";
}

QByteArray print(const QString& page) {
    const auto printed = pdf_service::print(page, "contract", 20);
    if (printed.pdf.isEmpty()) throw HttpError{502, printed.message, {}};
    return printed.pdf;
}

} // namespace

QByteArray printUnsigned(qint64 pid, const QJsonObject& c, const QByteArray& employerImage,
                         const QByteArray& employerImageType) {
    return print(html(pid, c, img(employerImage, employerImageType), false));
}

QByteArray printSigned(qint64 pid, const QJsonObject& c) {
    return print(html(pid, c, storedImage(pid, c, true), true));
}

QByteArray signedCopy(qint64 pid, const QJsonObject& c) {
    if (!c.value("signed_pdf_sha256").toString().isEmpty())
        return contract_records::signedPdf(pid, c.value("id").toInteger());
    const QByteArray pdf = printSigned(pid, c);
    contract_records::storeSigned({pid, c.value("id").toInteger()}, pdf);
    return pdf;
}

QString fileName(const QJsonObject& c, bool signedCopy) {
    QString name = hr_document_pdf::fileName(c);
    if (signedCopy) name.replace(name.size() - 4, 4, "-signed.pdf");
    return name;
}

} // namespace contract_pdf
