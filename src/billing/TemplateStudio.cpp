#include "TemplateStudio.h"

#include "DocumentParties.h"
#include "InvoiceTemplate.h"
#include "core/PublicFiles.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QUrl>

namespace template_studio {

bool isBuiltInId(const QString& id) {
    return id == invoice_template::builtIn().value("id").toString();
}

Entry fromSaved(const QJsonObject& r) {
    QJsonObject tpl = r.value("template").isObject()
                          ? r.value("template").toObject()
                          : QJsonDocument::fromJson(r.value("template_json").toString().toUtf8()).object();
    const QString id = r.value("id").toVariant().toString();
    const QString description = r.value("description").toString().trimmed();
    tpl.insert("id", id);
    if (!r.value("name").toString().isEmpty()) tpl.insert("name", r.value("name"));
    return Entry{id,
                 id,
                 r.value("name").toString(),
                 description.isEmpty() ? QStringLiteral("Saved invoice template") : description,
                 false,
                 invoice_template::normalize(tpl),
                 tpl};
}

void add(QList<Entry>& entries, const Entry& entry) {
    for (Entry& e : entries)
        if (e.id == entry.id) {
            e = entry;
            return;
        }
    entries << entry;
}

QList<Entry> gallery(const QJsonArray& saved) {
    const QJsonObject& b = invoice_template::builtIn();
    QList<Entry> out{Entry{b.value("id").toString(), b.value("id").toString(), b.value("name").toString(),
                           b.value("description").toString(), true, invoice_template::normalize(b), b}};
    for (const QJsonValue& v : saved)
        add(out, fromSaved(v.toObject()));
    return out;
}

int selection(const QList<Entry>& entries, const QString& routeId, const QString& sourceTemplate,
              const QString& current) {
    for (const QString& wanted : {routeId, sourceTemplate, current}) {
        if (wanted.isEmpty()) continue;
        for (int i = 0; i < entries.size(); ++i)
            if (entries[i].id == wanted) return i;
    }
    return entries.isEmpty() ? -1 : 0;
}

QString logoAddress(const QJsonObject& portfolio) {
    QString logo = portfolio.value("logo_url").toString().replace("\\/", "/");
    if (logo.isEmpty()) return {};
    logo = publicFileUrl(logo);
    const QString version = portfolio.value("logo_version").toString().isEmpty()
                                ? portfolio.value("updated_at").toString()
                                : portfolio.value("logo_version").toString();
    if (version.isEmpty()) return logo;
    QDateTime when = QDateTime::fromString(version, Qt::ISODateWithMs);
    if (!when.isValid()) when = QDateTime::fromString(version.left(10), "yyyy-MM-dd");
    if (when.isValid() && when.timeSpec() == Qt::LocalTime) when.setTimeSpec(Qt::UTC);
    const QString mark = when.isValid() ? QString::number(when.toMSecsSinceEpoch()) : version;
    return logo + (logo.contains('?') ? '&' : '?') +
           "v=" + QString::fromLatin1(QUrl::toPercentEncoding(mark));
}

InvoiceDocumentData sample(const QJsonObject& tpl, const QJsonObject& portfolio) {
    const QJsonObject labels = tpl.value("labels").toObject();
    InvoiceDocumentData d;
    d.title =
        tpl.value("title").toString().isEmpty() ? QStringLiteral("Invoice") : tpl.value("title").toString();
    d.subtitle = tpl.value("subtitle").isString() ? tpl.value("subtitle").toString()
                                                  : QStringLiteral("Structured invoice preview");
    d.invoiceNumber = "INV-2026-001";
    d.issueDate = "11 April 2026";
    d.dueDate = "18 April 2026";
    QString business = document_parties::businessName(portfolio);
    if (business.isEmpty()) business = "Norvy";
    const auto orElse = [&portfolio](const char* key, const QString& fallback) {
        const QString v = portfolio.value(key).toString().trimmed();
        return v.isEmpty() ? fallback : v;
    };
    // "Other" is the portfolio's industry until one is chosen: it says nothing on a document.
    QString industry = orElse("industry", "Billing Operations");
    if (industry == "Other") industry = "Billing Operations";
    d.issuer = DocumentParty{labels.value("from").toString("From"),
                             business,
                             {industry, orElse("phone_number", "+27 11 555 0125"),
                              orElse("email", "accounts@example.co.za"), "Pretoria, Gauteng"},
                             {}};
    if (!tpl.value("visibility").toObject().value("payment_instruction").toBool())
        d.issuer.badge = "Paid via EFT";
    d.customer =
        DocumentParty{labels.value("bill_to").toString("Bill To"),
                      "Norvy Events",
                      {"Accounts Department", "12 Festival Street", "Cape Town, 8001", "South Africa"},
                      {}};
    const auto rand = [](qint64 r) { return Money::fromCents(r * 100); };
    d.items = {
        {"Event production management",
         "Vendor coordination, on-site scheduling, and delivery oversight for the live event.", "1",
         rand(8450), rand(8450)},
        {"Ticketing support desk",
         "Attendee support, branded confirmations, and issue resolution across launch week.", "2", rand(2350),
         rand(4700)},
        {"Custom invoice layout package",
         "Structured invoice theme setup with browser-accurate PDF output and template QA.", "1", rand(3900),
         rand(3900)},
    };
    d.notes = {tpl.value("footer_note").toString().isEmpty() ? QStringLiteral("Thank you for your business.")
                                                             : tpl.value("footer_note").toString(),
               "This preview uses the same HTML renderer as PDF export."};
    d.subtotal = rand(17050);
    d.taxAmount = Money::fromCents(255750);
    d.totalAmount = Money::fromCents(1960750);
    d.taxLabel = document_parties::taxLabel("15");
    d.footerLeft = "Generated from Template Studio";
    d.footerRight =
        "Reference: " + (tpl.value("title").toString().isEmpty() ? QStringLiteral("invoice-template")
                                                                 : tpl.value("title").toString());
    d.currency = "ZAR";
    d.brandMark = business;
    d.logoUrl = logoAddress(portfolio);
    return d;
}

QString pageText(const QJsonObject& tpl) {
    const QJsonObject page = tpl.value("page").toObject();
    return page.value("size").toString("A4") + " / " + page.value("orientation").toString("portrait");
}

QString modeText(const QJsonObject& raw) {
    return raw.value("grid").toObject().value("mode").toString() == "freeform"
               ? QStringLiteral("Freeform")
               : QStringLiteral("Structured grid");
}

QString fileName(const Entry& e) {
    const QString name = e.name.trimmed();
    return (name.isEmpty() ? QStringLiteral("invoice-template") : name) + ".pdf";
}

const QList<QPair<QString, QString>>& copySections() {
    static const QList<QPair<QString, QString>> sections = {{"logo", "Logo"},
                                                            {"from_section", "From (your business)"},
                                                            {"bill_to_section", "Bill to (the client)"},
                                                            {"notes", "Notes"},
                                                            {"payment_instruction", "Payment instructions"},
                                                            {"status_badge", "Status badge"}};
    return sections;
}

QJsonObject copyValues(const Entry& e) {
    const QJsonObject labels = e.tpl.value("labels").toObject();
    const QJsonObject palette = e.tpl.value("palette").toObject();
    QJsonObject v{{"name", "Copy of " + e.name},
                  {"title", e.tpl.value("title").toString()},
                  {"subtitle", e.tpl.value("subtitle").toString()},
                  {"from", labels.value("from").toString("From")},
                  {"bill_to", labels.value("bill_to").toString("Bill To")},
                  {"primary", palette.value("primary").toString()},
                  {"accent", palette.value("accent").toString()},
                  {"footer_note", e.tpl.value("footer_note").toString()}};
    const QJsonObject shown = e.tpl.value("visibility").toObject();
    for (const auto& [key, label] : copySections())
        v.insert(key, shown.value(key).toBool(true));
    return v;
}

QJsonObject copyWith(const QJsonObject& tpl, const QJsonObject& v) {
    QJsonObject out = tpl;
    out.remove("id");
    out.insert("name", v.value("name").toString().trimmed());
    for (const char* key : {"title", "subtitle", "footer_note"})
        out.insert(key, v.value(key).toString().trimmed());
    QJsonObject labels = out.value("labels").toObject();
    labels.insert("from", v.value("from").toString().trimmed());
    labels.insert("bill_to", v.value("bill_to").toString().trimmed());
    out.insert("labels", labels);
    QJsonObject palette = out.value("palette").toObject();
    for (const char* key : {"primary", "accent"})
        if (!v.value(key).toString().isEmpty()) palette.insert(key, v.value(key).toString());
    out.insert("palette", palette);
    QJsonObject shown = out.value("visibility").toObject();
    for (const auto& [key, label] : copySections())
        if (v.contains(key)) shown.insert(key, v.value(key).toBool());
    out.insert("visibility", shown);
    return out;
}

} // namespace template_studio
