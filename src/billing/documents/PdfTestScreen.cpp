/*
 * Runs a form whose widgets are the only store of the invoice's values: an edit leads to
 * refreshPreview(), which rebuilds the document, shows the request body and decides whether the
 * send buttons are enabled. generate() renders the same document again, sends it and passes the
 * resulting bytes or address on to be opened or saved. busy_ ties the two together, and must be
 * changed before refreshPreview() runs for the buttons to follow it. Health checks take a separate
 * path and share only the state line with PDF requests.
 */
#include "PdfTestScreen.h"

#include "InvoiceRenderer.h"
#include "InvoiceTemplate.h"
#include "PdfFiles.h"
#include "PdfRequest.h"
#include "ui/FormParts.h"
#include "ui/StatusBanners.h"
#include "core/Config.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QUrlQuery>
#include <QWebEngineSettings>
#include <QWebEngineView>

namespace {

struct Preset {
    const char *name, *primary, *accent, *highlight, *surface, *paper, *text, *muted, *line;
};
// The position in this array is also the index in the preset box, so the order must match. The
// clamps in applyPreset() and documentHtml() stop at index 2 and must be raised when a preset is
// added.
const Preset kPresets[] = {
    {"editorial", "#01847e", "#f0742e", "#ffbc33", "#f3f7f8", "#ffffff", "#13232f", "#5f6b76", "#d7dee5"},
    {"midnight", "#163a5f", "#36a2a2", "#9bd1ff", "#edf4f9", "#ffffff", "#102033", "#5d6b7a", "#d4e0ea"},
    {"amber", "#7c4f18", "#d3a33b", "#f0d66b", "#fff7ea", "#fffdf8", "#2c2116", "#75614d", "#eadcc6"}};

// The quantity stays text for printing and is parsed only for the multiplication: "2" at 37500
// cents gives 75000. The parsed value is used without a check, so the text passed in must be a
// valid decimal number. A product that cannot be computed becomes zero.
DocumentItem item(const char* title, const char* description, const char* quantity, qint64 unitCents) {
    const Decimal q = *Decimal::parse(QString::fromLatin1(quantity));
    const Money unit = Money::fromCents(unitCents);
    return {title, description, quantity, unit, unit.times(q.units, q.decimals).value_or(Money())};
}

} // namespace

// Widgets are created and filled before their signals are connected, because refreshPreview()
// reads nearly all of them and would meet unset pointers if it ran while the form is still being
// built.
PdfTestScreen::PdfTestScreen(const ScreenArgs&) : network_(new QNetworkAccessManager(this)) {
    auto* page = form::scrollPage(this);
    page->addWidget(form::heading("Styled Invoice PDF Tester"));
    page->addWidget(form::line("Preview a polished invoice theme in the browser, then send generated HTML directly to the "
                               "Plimor hosted PDF service."));
    page->addWidget(form::text("Target Endpoint: Plimor Hosted PDF Service", "muted"));
    banners_ = new StatusBanners(this);
    page->addWidget(banners_);

    auto* columns = new QHBoxLayout;
    page->addLayout(columns);
    auto* formCard = form::card();
    auto* fields = new QVBoxLayout(formCard);
    columns->addWidget(formCard, 2);

    endpoint_ = form::input("http://127.0.0.1:3000/generate-pdf");
    endpoint_->setText(config::value("PDF_SERVICE_URL"));
    form::addField(fields, "PDF Service Endpoint", endpoint_);
    healthLine_ = form::text({}, "muted");
    fields->addWidget(healthLine_);
    fields->addWidget(form::text("Direct browser testing still requires CORS on the hosted PDF service.", "muted"));
    fields->addWidget(form::text("Add your frontend origin to CORS_ALLOWED_ORIGINS, for example http://localhost:5173", "muted"));
    key_ = new form::PasswordField("Enter API key for this session", "Show API key", "Hide API key");
    form::addField(fields, "x-api-key", key_);
    fields->addWidget(form::text("This key is kept only in page state and is not hardcoded into the app bundle.", "muted"));
    // Adds a labelled text field whose edits redraw the preview. The starting text is set before
    // the connection, so filling the form triggers no refresh.
    auto addText = [&](const QString& label, const QString& value) {
        auto* edit = form::input({});
        edit->setText(value);
        form::addField(fields, label, edit);
        connect(edit, &QLineEdit::textChanged, this, &PdfTestScreen::refreshPreview);
        return edit;
    };
    const QJsonObject test = invoice_template::pdfTest();
    fileName_ = addText("Downloaded Filename", "styled-invoice-test.pdf");
    number_ = addText("Invoice Number", "INV-2026-001");
    issued_ = addText("Issue Date", "11 April 2026");
    due_ = addText("Due Date", "18 April 2026");
    preset_ = new QComboBox;
    // Adding the first entry moves the current index from -1 to 0. The index signal is connected
    // further down, so this does not call applyPreset() before the colour fields exist.
    for (const Preset& p : kPresets) preset_->addItem(p.name);
    form::addField(fields, "Preset", preset_);
    // applyPreset() does not run at start, so the colours of the entry selected by default are
    // filled in here.
    primary_ = addText("Primary", kPresets[0].primary);
    accent_ = addText("Accent", kPresets[0].accent);
    title_ = addText("Title", "Invoice");
    subtitle_ = addText("Subtitle", test.value("subtitle").toString());
    footer_ = addText("Footer Note", test.value("footer_note").toString());
    instructions_ = addText("Payment Instructions", "Paid via EFT");
    badge_ = new QCheckBox("Show status badge");
    badge_->setChecked(true);
    showInstructions_ = new QCheckBox("Show payment instructions");
    showInstructions_->setChecked(true);
    fields->addWidget(badge_);
    fields->addWidget(showInstructions_);
    connect(badge_, &QCheckBox::toggled, this, &PdfTestScreen::refreshPreview);
    connect(showInstructions_, &QCheckBox::toggled, this, &PdfTestScreen::refreshPreview);
    connect(preset_, &QComboBox::currentIndexChanged, this, &PdfTestScreen::applyPreset);

    auto* buttons = new QHBoxLayout;
    auto* health = form::link("Test Health");
    download_ = form::primary("Download PDF");
    openButton_ = form::link("Open PDF");
    buttons->addWidget(health);
    buttons->addStretch();
    buttons->addWidget(openButton_);
    buttons->addWidget(download_);
    fields->addLayout(buttons);
    healthBadge_ = form::text("Not checked", "cardTitle");
    healthMessage_ = form::text("Not checked yet.", "muted");
    fields->addWidget(healthBadge_);
    fields->addWidget(healthMessage_);
    connect(health, &QPushButton::clicked, this, &PdfTestScreen::checkHealth);
    // Both buttons send the same request; the flag only decides what happens to the PDF when it
    // arrives.
    connect(download_, &QPushButton::clicked, this, [this] { generate(false); });
    connect(openButton_, &QPushButton::clicked, this, [this] { generate(true); });
    connect(endpoint_, &QLineEdit::textChanged, this, &PdfTestScreen::refreshPreview);
    connect(key_->edit(), &QLineEdit::textChanged, this, &PdfTestScreen::refreshPreview);

    fields->addWidget(form::text("Request Payload", "cardTitle"));
    payloadSize_ = form::text({}, "muted");
    fields->addWidget(payloadSize_);
    payload_ = new QPlainTextEdit;
    payload_->setReadOnly(true);
    payload_->setMinimumHeight(140);
    fields->addWidget(payload_);
    fields->addWidget(form::text("Last Request", "cardTitle"));
    lastRequest_ = form::text({}, "muted");
    lastRequest_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    fields->addWidget(lastRequest_);

    auto* previewCard = form::card();
    auto* previewBox = new QVBoxLayout(previewCard);
    previewBox->addWidget(form::text("Live Preview", "cardTitle"));
    previewBox->addWidget(form::text("Browser preview of the visual direction you are sending to the API.", "muted"));
    preview_ = new QWebEngineView;
    // Page scripts do not run in the preview, so it shows the effect of markup and styles alone.
    preview_->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, false);
    preview_->setMinimumSize(420, 600);
    previewBox->addWidget(preview_, 1);
    columns->addWidget(previewCard, 3);

    // This comes last because the first refresh needs every widget in place. It fills the health
    // line, the payload and the preview, and sets the buttons for the first time.
    setState("idle", {});
    refreshPreview();
    // setHtml() loads asynchronously, so a connection made after the first refresh still catches
    // the end of that load. The handler runs again after later preview loads too.
    connect(preview_, &QWebEngineView::loadFinished, this, [this] { markReady(); });
}

// There is no direct refresh here: changing the two texts fires their change signals, which redraw
// the preview, up to twice for one selection. Colours typed by hand are overwritten.
void PdfTestScreen::applyPreset() {
    // The clamp turns -1, the index of a box with no selection, into the first preset.
    const Preset& p = kPresets[std::clamp(preset_->currentIndex(), 0, 2)];
    primary_->setText(p.primary);
    accent_->setText(p.accent);
}

QString PdfTestScreen::healthAddress() const {
    static const QRegularExpression generate("/generate-pdf/?$");
    const QUrl url(endpoint_->text().trimmed());
    if (!url.isValid() || !url.scheme().startsWith("http") || url.host().isEmpty()) return {};
    QString address = url.toString(QUrl::RemoveQuery | QUrl::RemoveFragment);
    return generate.match(address).hasMatch() ? address.replace(generate, "/health") : address;
}

// Reads the widgets and changes nothing, so the preview and the request can each call it and get
// the same document for the same field values.
QString PdfTestScreen::documentHtml() const {
    const Preset& p = kPresets[std::clamp(preset_->currentIndex(), 0, 2)];
    QJsonObject tpl = invoice_template::pdfTest();
    QJsonObject palette = tpl.value("palette").toObject();
    palette.insert("primary", primary_->text());
    palette.insert("accent", accent_->text());
    palette.insert("surface", p.surface);
    palette.insert("background", p.paper);
    palette.insert("text", p.text);
    palette.insert("muted", p.muted);
    palette.insert("border", p.line);
    palette.insert("table_header_bg", primary_->text());
    tpl.insert("palette", palette);
    // This replaces the template's whole grid object, so none of its other grid settings survive.
    tpl.insert("grid", QJsonObject{{"mode", "grid"}, {"rows", QJsonArray{}}}); // the structured arrangement

    InvoiceDocumentData d;
    d.title = title_->text();
    d.subtitle = subtitle_->text();
    d.invoiceNumber = number_->text();
    d.issueDate = issued_->text();
    d.dueDate = due_->text();
    d.brandMark = "Plimor PDF";
    d.customer = {"Bill To", "Plimor Cloud Events", {"Accounts Department", "12 Festival Street", "Cape Town, 8001", "South Africa"}, {}};
    // The instructions are printed beside the issuer only when both boxes are ticked; otherwise
    // this part is empty.
    d.issuer = {"From", "Hapt Hosting", {"Billing Operations", "billing@hapt.example", "www.hapt.example"},
                badge_->isChecked() && showInstructions_->isChecked() ? instructions_->text() : QString()};
    d.items = {item("Event Ticket Bundle", "Full-day access passes with printed wristbands.", "1", 125000),
               item("Custom Layout Support", "Two rounds of layout changes for the programme.", "2", 37500),
               item("Priority Rendering Queue", "Documents rendered ahead of the standard queue.", "1", 42000)};
    // The line totals are 125000, 75000 and 42000 cents, which gives 242000; 15% tax is 36300 and
    // the total 278300. The first sum is used without a check, which relies on these fixed amounts
    // adding up without failure.
    d.subtotal = d.items[0].totalPrice.plus(d.items[1].totalPrice)->plus(d.items[2].totalPrice).value_or(Money());
    d.taxAmount = d.subtotal.percent(15, 0).value_or(Money());
    d.totalAmount = d.subtotal.plus(d.taxAmount).value_or(Money());
    d.notes = {"This file is intended for manual QA of PDF rendering.",
               "It includes gradients, cards, tables, spacing, and print styles to help verify browser parity.",
               footer_->text()};
    d.footerLeft = "Generated for PDF service testing";
    d.footerRight = "Reference: plimor-pdf-invoice-test";
    return invoice_renderer::render(tpl, d);
}

// Renders the whole document on each call, which means on each keystroke in a connected field. It
// writes only to widgets whose signals are not connected back here, so it cannot call itself.
void PdfTestScreen::refreshPreview() {
    const QString health = healthAddress();
    healthLine_->setText("Health endpoint: " + (health.isEmpty() ? "Unavailable until a valid service URL is entered." : health));
    const QString html = documentHtml();
    // These options must stay equal to the ones generate() passes, or the payload shown would
    // differ from the one sent.
    pdf_request::Options options{"invoice-test", "A4", "10mm"};
    const QByteArray body = QJsonDocument(pdf_request::body(html, options)).toJson(QJsonDocument::Indented);
    payload_->setPlainText(QString::fromUtf8(body));
    // The count is the UTF-8 size of the indented JSON shown above it, so it includes the
    // indentation. The figure generate() reports is the size of the HTML alone.
    payloadSize_->setText(body.isEmpty() ? "empty" : QStringLiteral("%1 bytes").arg(body.size()));
    // The extra style is added only to the previewed copy; the payload and the sent document are
    // made from the plain HTML.
    preview_->setHtml(html + invoice_renderer::previewStyle(invoice_template::pdfTest(), 0.6));
    // Endpoint and key must hold more than spaces, and no PDF request may be running. A health
    // check does not set busy_, so it leaves the buttons as they are.
    const bool ready = !endpoint_->text().trimmed().isEmpty() && !key_->text().trimmed().isEmpty() && !busy_;
    download_->setEnabled(ready);
    openButton_->setEnabled(ready);
}

void PdfTestScreen::setState(const QString& state, const QString& detail) {
    state_ = state;
    lastRequest_->setText(QStringLiteral("State: %1\nDetail: %2").arg(state, detail.isEmpty() ? "-" : detail));
}

// Needs only the endpoint: the API key is neither required nor sent.
void PdfTestScreen::checkHealth() {
    const QString address = healthAddress();
    if (address.isEmpty()) {
        healthMessage_->setText("Enter the PDF service endpoint first.");
        return;
    }
    healthMessage_->setText("Checking service health...");
    setState("sending", "Checking /health endpoint...");
    QNetworkReply* reply = network_->get(QNetworkRequest(QUrl(address)));
    // The screen is the connection's context, so the handler does not run once the screen is gone.
    // The reply is released with deleteLater() because it is still emitting its signal here.
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        // Without an HTTP reply the attribute is missing and reads as 0, which the code below
        // takes to mean a network failure.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray bytes = reply->readAll();
        const QJsonObject json = QJsonDocument::fromJson(bytes).object();
        if (status >= 200 && status < 300) {
            // The text is the reply's "message", or its "status" when there is no such string. A
            // body that is not a JSON object is shown raw, and the fixed sentence covers the rest:
            // {"status":"ok"} shows "ok", plain "pong" shows "pong", and {"uptime":5} or an empty
            // body shows "Service is healthy."
            QString message = json.value("message").toString(json.value("status").toString());
            if (message.isEmpty()) message = json.isEmpty() && !bytes.trimmed().isEmpty() ? QString::fromUtf8(bytes) : "Service is healthy.";
            healthBadge_->setText("Healthy");
            healthMessage_->setText(message);
            setState("success", message);
            return;
        }
        // With an HTTP status the server's own text is shown, otherwise the network error. A 503
        // with an empty body gives "Health check failed (status 503)".
        QString message = status ? QString::fromUtf8(bytes).trimmed() : reply->errorString();
        if (message.isEmpty()) message = QStringLiteral("Health check failed (status %1)").arg(status);
        healthBadge_->setText("Unavailable");
        healthMessage_->setText(message);
        setState("error", status ? QStringLiteral("Health check failed with status %1.").arg(status) : message);
    });
}

// Endpoint and key are checked again although the buttons depend on them, because this method is
// public and can be called without a click.
void PdfTestScreen::generate(bool open) {
    if (endpoint_->text().trimmed().isEmpty()) return banners_->setError("Enter the PDF service endpoint.");
    if (key_->text().trimmed().isEmpty()) return banners_->setError("Enter the PDF service x-api-key for this test session.");
    QUrl url(endpoint_->text().trimmed());
    QUrlQuery query(url);
    query.addQueryItem("debug_source", "invoice-pdf-test");
    query.addQueryItem("_ts", QString::number(QDateTime::currentMSecsSinceEpoch()));
    url.setQuery(query);
    // The HTML is fixed at this point, so edits made while the request runs change the preview but
    // not the PDF.
    const QString html = documentHtml();
    // Set before the refresh, which then disables both buttons; in the other order a second click
    // could start another request.
    busy_ = true;
    refreshPreview();
    setState("sending", QStringLiteral("Sending HTML payload to PDF service (%1 bytes). Search Network for "
                                       "debug_source=invoice-pdf-test.").arg(html.toUtf8().size()));
    pdf_request::requestPdf(*network_, html, {"invoice-test", "A4", "10mm"}, this,
                            [this, open](const pdf_request::Result& r) {
        // Cleared before any of the exits below, so the buttons come back after a failure as well
        // as after a success.
        busy_ = false;
        refreshPreview();
        if (!r.ok()) {
            setState("error", r.error);
            banners_->setError(r.error.isEmpty() ? "Failed to generate styled invoice PDF." : r.error);
            return;
        }
        // The name is read when the reply arrives, so a change made during the request still
        // counts. A blank field uses the default name.
        const QString name = fileName_->text().trimmed().isEmpty() ? "styled-invoice-test.pdf" : fileName_->text().trimmed();
        setState("success", r.url.isEmpty() ? "Received binary PDF response." : "Received JSON response with file URL.");
        // Only received bytes are opened directly. A result that holds an address goes to
        // savePdf() below, whichever button was pressed.
        if (open && r.url.isEmpty()) {
            const QString failed = pdf_files::openPdf(r.pdf, name);
            if (failed.isEmpty()) banners_->setSuccess("PDF opened in a new tab.");
            else banners_->setError(failed);
            return;
        }
        // Like openPdf(), this reports failure as text, and an empty text means success.
        pdf_files::savePdf(*network_, r, name, this, [this](const QString& failed) {
            if (failed.isEmpty()) banners_->setSuccess("PDF download started.");
            else banners_->setError(failed);
        });
    }, url.toString(), key_->text());
}
