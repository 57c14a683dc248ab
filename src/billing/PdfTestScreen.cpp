#include "PdfTestScreen.h"

#include "InvoiceRenderer.h"
#include "InvoiceTemplate.h"
#include "billing/documents/PdfTestDocument.h"
#include "core/Config.h"
#include "documents/DocumentView.h"
#include "documents/PdfFiles.h"
#include "service/ServiceClient.h"
#include "ui/FormParts.h"
#include "ui/StatusBanners.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDesktopServices>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace {
const QString kDefaultFileName = "styled-invoice-test.pdf";

void setTone(QLabel* badge, const QString& text, const QString& tone) {
    badge->setText(text);
    badge->setProperty("tone", tone);
    badge->style()->unpolish(badge);
    badge->style()->polish(badge);
}
} // namespace

PdfTestScreen::PdfTestScreen(const ScreenArgs& args) : app_(args.app) {
    setObjectName("pdfTestScreen");
    auto* v = form::scrollPage(this);
    v->addWidget(form::heading("Styled Invoice PDF Tester"));
    v->addWidget(
        form::line("Preview a polished invoice theme in the browser, then send generated HTML directly "
                   "to the Plimor hosted PDF service."));
    auto* target = new QHBoxLayout;
    target->addWidget(form::text("Target Endpoint", "fieldLabel"));
    target->addWidget(form::text("Plimor Hosted PDF Service", "muted"), 1);
    v->addLayout(target);
    banners_ = new StatusBanners;
    v->addWidget(banners_);

    columns_ = new QBoxLayout(QBoxLayout::LeftToRight);
    columns_->setSpacing(20);
    columns_->addWidget(buildForm(), 5);
    columns_->addWidget(buildPreview(), 6);
    v->addLayout(columns_);
    v->addWidget(buildRequestPanel());
    v->addStretch();

    previewTimer_ = new QTimer(this);
    previewTimer_->setSingleShot(true);
    previewTimer_->setInterval(250);
    connect(previewTimer_, &QTimer::timeout, this, &PdfTestScreen::renderPreview);
    refresh();
    renderPreview();
}

QLineEdit* PdfTestScreen::field(const QString& value, const QString& objectName) {
    auto* edit = form::input({}, objectName);
    edit->setText(value);
    connect(edit, &QLineEdit::textChanged, this, &PdfTestScreen::refresh);
    return edit;
}

QWidget* PdfTestScreen::buildForm() {
    const pdf_test_document::Fields defaults;
    auto* card = form::card();
    auto* v = new QVBoxLayout(card);
    v->setContentsMargins(20, 18, 20, 18);
    v->setSpacing(10);

    endpoint_ = field(config::value("PDF_SERVICE_URL"), "endpoint");
    form::addField(v, "PDF Service Endpoint", endpoint_);
    healthAddress_ = form::text({}, "muted");
    healthAddress_->setObjectName("healthAddress");
    healthAddress_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    v->addWidget(healthAddress_);
    v->addWidget(
        form::text("Direct browser testing still requires CORS on the hosted PDF service.", "muted"));
    v->addWidget(form::text(
        "Add your frontend origin to CORS_ALLOWED_ORIGINS, for example http://localhost:5173.", "muted"));

    // The key is typed for this session only: never stored, never written to a log or a file.
    key_ = new form::PasswordField("Enter API key for this session", "Show API key", "Hide API key");
    key_->edit()->setObjectName("apiKey");
    connect(key_->edit(), &QLineEdit::textChanged, this, &PdfTestScreen::refresh);
    form::addField(v, "x-api-key", key_);
    v->addWidget(
        form::text("This key is kept only in page state and is not hardcoded into the app bundle.", "muted"));

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(14);
    grid->setVerticalSpacing(4);
    int row = 0;
    auto pair = [&](const QString& leftLabel, QWidget* left, const QString& rightLabel, QWidget* right) {
        grid->addWidget(form::fieldLabel(leftLabel), row, 0);
        if (right) grid->addWidget(form::fieldLabel(rightLabel), row, 1);
        grid->addWidget(left, row + 1, 0);
        if (right) grid->addWidget(right, row + 1, 1);
        row += 2;
    };
    fileName_ = field(kDefaultFileName, "fileName");
    number_ = field(defaults.invoiceNumber, "invoiceNumber");
    pair("Downloaded Filename", fileName_, "Invoice Number", number_);
    issued_ = field(defaults.issueDate, "issueDate");
    due_ = field(defaults.dueDate, "dueDate");
    pair("Issue Date", issued_, "Due Date", due_);
    preset_ = new QComboBox;
    preset_->setObjectName("preset");
    for (const auto& p : pdf_test_document::presets())
        preset_->addItem(p.name);
    connect(preset_, &QComboBox::currentIndexChanged, this, &PdfTestScreen::applyPreset);
    title_ = field(defaults.title, "title");
    pair("Preset", preset_, "Title", title_);
    primary_ = field(defaults.primary, "primary");
    accent_ = field(defaults.accent, "accent");
    pair("Primary", primary_, "Accent", accent_);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    v->addLayout(grid);

    subtitle_ = field(defaults.subtitle, "subtitle");
    form::addField(v, "Subtitle", subtitle_);
    footer_ = field(defaults.footerNote, "footerNote");
    form::addField(v, "Footer Note", footer_);
    payment_ = field(defaults.paymentInstructions, "paymentInstructions");
    form::addField(v, "Payment Instructions", payment_);
    badge_ = new QCheckBox("Show status badge");
    badge_->setObjectName("showStatusBadge");
    badge_->setChecked(true);
    showPayment_ = new QCheckBox("Show payment instructions");
    showPayment_->setObjectName("showPaymentInstructions");
    showPayment_->setChecked(true);
    for (QCheckBox* box : {badge_, showPayment_}) {
        connect(box, &QCheckBox::toggled, this, &PdfTestScreen::refresh);
        v->addWidget(box);
    }

    auto* buttons = new QHBoxLayout;
    health_ = new QPushButton("Test Health");
    health_->setObjectName("testHealth");
    connect(health_, &QPushButton::clicked, this, &PdfTestScreen::testHealth);
    download_ = form::primary("Download PDF");
    download_->setObjectName("downloadPdf");
    connect(download_, &QPushButton::clicked, this, [this] { generate(Output::Download); });
    open_ = new QPushButton("Open PDF");
    open_->setObjectName("openPdf");
    connect(open_, &QPushButton::clicked, this, [this] { generate(Output::Open); });
    buttons->addWidget(health_);
    buttons->addStretch();
    buttons->addWidget(open_);
    buttons->addWidget(download_);
    v->addLayout(buttons);

    auto* healthRow = new QHBoxLayout;
    healthBadge_ = form::text({}, "badge");
    healthMessage_ = form::text("Not checked yet.", "muted");
    healthMessage_->setObjectName("healthMessage");
    setTone(healthBadge_, "Not checked", "info");
    healthRow->addWidget(healthBadge_, 0, Qt::AlignTop);
    healthRow->addWidget(healthMessage_, 1);
    v->addLayout(healthRow);
    return card;
}

QWidget* PdfTestScreen::buildPreview() {
    auto* card = form::card();
    auto* v = new QVBoxLayout(card);
    v->setContentsMargins(20, 18, 20, 18);
    v->addWidget(form::text("Live Preview", "cardTitle"));
    v->addWidget(form::text("Browser preview of the visual direction you are sending to the API.", "muted"));
    previewBox_ = new QWidget;
    auto* box = new QVBoxLayout(previewBox_);
    box->setContentsMargins(0, 0, 0, 0);
    v->addWidget(previewBox_, 1);
    return card;
}

QWidget* PdfTestScreen::buildRequestPanel() {
    auto* panel = new QWidget;
    auto* h = new QHBoxLayout(panel);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(20);

    auto* payloadCard = form::card();
    auto* pv = new QVBoxLayout(payloadCard);
    pv->setContentsMargins(20, 18, 20, 18);
    auto* head = new QHBoxLayout;
    head->addWidget(form::text("Request Payload", "cardTitle"), 1);
    payloadSize_ = form::text("empty", "muted");
    payloadSize_->setObjectName("payloadSize");
    head->addWidget(payloadSize_);
    pv->addLayout(head);
    payload_ = new QPlainTextEdit;
    payload_->setObjectName("payload");
    payload_->setReadOnly(true);
    payload_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    payload_->setMinimumHeight(160);
    payload_->setMaximumHeight(220);
    pv->addWidget(payload_);
    h->addWidget(payloadCard, 5);

    auto* lastCard = form::card();
    auto* lv = new QVBoxLayout(lastCard);
    lv->setContentsMargins(20, 18, 20, 18);
    auto* lastHead = new QHBoxLayout;
    lastHead->addWidget(form::text("Last Request", "cardTitle"), 1);
    auto* state = form::text({}, "badge");
    last_.insert("state", state);
    lastHead->addWidget(state);
    lv->addLayout(lastHead);
    auto* rows = new QFormLayout;
    rows->setHorizontalSpacing(12);
    for (const char* name : {"Type", "Method", "URL", "Started", "Status", "Detail"}) {
        auto* value = form::text("—");
        value->setObjectName(QStringLiteral("last%1").arg(name));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        last_.insert(name, value);
        rows->addRow(form::text(QStringLiteral("%1:").arg(name), "fieldLabel"), value);
    }
    lv->addLayout(rows);
    lv->addStretch();
    setTone(state, "idle", "info");
    h->addWidget(lastCard, 6);
    return panel;
}

void PdfTestScreen::applyPreset() {
    const auto& p = pdf_test_document::presets().value(preset_->currentIndex());
    primary_->setText(p.primary);
    accent_->setText(p.accent);
    refresh();
}

void PdfTestScreen::refresh() {
    const QString health = pdf_test_document::healthAddress(endpoint_->text());
    healthAddress_->setText(health.isEmpty() ? "Unavailable until a valid service URL is entered."
                                             : "Health endpoint: " + health);
    const bool filled = !endpoint_->text().trimmed().isEmpty() && !key_->text().trimmed().isEmpty();
    download_->setEnabled(filled && !busy_);
    open_->setEnabled(filled && !busy_);
    health_->setEnabled(!busy_);
    previewTimer_->start();
}

void PdfTestScreen::renderPreview() {
    pdf_test_document::Fields f;
    f.invoiceNumber = number_->text();
    f.issueDate = issued_->text();
    f.dueDate = due_->text();
    f.preset = preset_->currentText();
    f.primary = primary_->text().trimmed();
    f.accent = accent_->text().trimmed();
    f.title = title_->text();
    f.subtitle = subtitle_->text();
    f.footerNote = footer_->text();
    f.paymentInstructions = payment_->text();
    f.showStatusBadge = badge_->isChecked();
    f.showPaymentInstructions = showPayment_->isChecked();
    const QString html = pdf_test_document::html(f);
    setProperty("documentHtml", html);

    if (!preview_) {
        QString error;
        preview_ = DocumentView::create(previewBox_, &error);
        if (!preview_) {
            previewBox_->layout()->addWidget(form::text(error, "muted"));
            return markReady();
        }
        preview_->widget()->setObjectName("pdfTestPreview");
        preview_->widget()->setMinimumHeight(560);
        previewBox_->layout()->addWidget(preview_->widget());
    }
    // Zoom shrinks the page's layout with it, so the A4 page stays centred in the frame.
    const double fit = std::min(0.75, std::max(0.25, (previewBox_->width() - 24) / 794.0));
    QString page = html;
    page.replace("</head>", invoice_renderer::previewStyle(invoice_template::pdfTest(), fit) + "</head>");
    preview_->setHtml(page, [this](bool) { markReady(); });
}

void PdfTestScreen::resizeEvent(QResizeEvent* event) {
    Screen::resizeEvent(event);
    const auto direction = width() < 1100 ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight;
    if (columns_->direction() != direction) {
        columns_->setDirection(direction);
        previewTimer_->start();
    }
}

void PdfTestScreen::started(const QString& type, const QString& method, const QString& url,
                            const QString& detail) {
    busy_ = true;
    setTone(last_["state"], "sending", "warn");
    last_["Type"]->setText(type);
    last_["Method"]->setText(method);
    last_["URL"]->setText(url);
    last_["Started"]->setText(QDateTime::currentDateTime().toString("yyyy/MM/dd, HH:mm:ss"));
    last_["Status"]->setText("—");
    last_["Detail"]->setText(detail);
    refresh();
}

void PdfTestScreen::ended(const QString& state, int status, const QString& detail) {
    busy_ = false;
    setTone(last_["state"], state, state == "success" ? "good" : "alarm");
    last_["Status"]->setText(status > 0 ? QString::number(status) : QStringLiteral("—"));
    last_["Detail"]->setText(detail.isEmpty() ? QStringLiteral("Failed before completing request.") : detail);
    refresh();
}

void PdfTestScreen::testHealth() {
    const QString address = pdf_test_document::healthAddress(endpoint_->text());
    if (endpoint_->text().trimmed().isEmpty() || address.isEmpty()) {
        banners_->setError("Enter the PDF service endpoint first.");
        return;
    }
    started("Health check", "GET", address, "Checking /health endpoint...");
    healthMessage_->setText("Checking service health...");
    QNetworkRequest request{QUrl(address)};
    request.setTransferTimeout(30000);
    QNetworkReply* reply = app_.service->network()->get(request);
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray bytes = reply->readAll();
        const QString text = QString::fromUtf8(bytes).trimmed();
        QString failure;
        if (status == 0)
            failure = reply->errorString();
        else if (status < 200 || status >= 300)
            failure = text.isEmpty() ? QStringLiteral("Health check failed (status %1)").arg(status) : text;
        if (!failure.isEmpty()) {
            setTone(healthBadge_, "Unavailable", "alarm");
            healthMessage_->setText(failure);
            ended("error", status,
                  status > 0 ? QStringLiteral("Health check failed with status %1.").arg(status) : failure);
            return;
        }
        QString message = text;
        if (const QJsonObject json = QJsonDocument::fromJson(bytes).object(); !json.isEmpty())
            message = json.value("message").toString(json.value("status").toString());
        if (message.isEmpty()) message = "Service is healthy.";
        setTone(healthBadge_, "Healthy", "good");
        healthMessage_->setText(message);
        ended("success", status, message);
    });
}

void PdfTestScreen::generate(Output output) {
    if (busy_) return;
    if (endpoint_->text().trimmed().isEmpty()) return banners_->setError("Enter the PDF service endpoint.");
    if (key_->text().trimmed().isEmpty())
        return banners_->setError("Enter the PDF service x-api-key for this test session.");
    // What the last request said goes: this one's outcome is shown alone.
    banners_->setSuccess({});
    banners_->setError({});
    renderPreview();
    const QString html = property("documentHtml").toString();
    pdf_request::Options options;
    options.fileNamePrefix = "invoice-test";
    options.format = "A4";
    options.margin = "10mm";
    const QByteArray body = QJsonDocument(pdf_request::body(html, options)).toJson(QJsonDocument::Compact);
    payloadBytes_ = body;
    payload_->setPlainText(QString::fromUtf8(body));
    payloadSize_->setText(body.isEmpty() ? QStringLiteral("empty")
                                         : QStringLiteral("%1 bytes").arg(body.size()));

    const QUrl address =
        pdf_test_document::requestAddress(endpoint_->text(), QDateTime::currentMSecsSinceEpoch());
    started(output == Output::Open ? "Open PDF" : "Download PDF", "POST", address.toString(),
            QStringLiteral("Sending HTML payload to PDF service (%1 bytes). Search Network for "
                           "debug_source=invoice-pdf-test.")
                .arg(body.size()));
    pdf_request::requestPdf(
        *app_.service->network(), html, options, this,
        [this, output](const pdf_request::Result& r) { delivered(r, output); }, address.toString(),
        key_->text());
}

void PdfTestScreen::delivered(const pdf_request::Result& r, Output output) {
    const bool success = r.status >= 200 && r.status < 300;
    if (!r.pdf.isEmpty()) {
        ended("success", r.status, "Received binary PDF response.");
        if (output == Output::Open) {
            if (const QString failure = pdf_files::openPdf(r.pdf, downloadName()); !failure.isEmpty())
                return failed(failure);
            return banners_->setSuccess("PDF opened in a new tab.");
        }
        return save(r, "PDF download started.");
    }
    if (!r.url.isEmpty()) {
        ended("success", r.status, "Received JSON response with file URL.");
        if (output == Output::Open) {
            if (!QDesktopServices::openUrl(QUrl(r.url)))
                return failed("The PDF address could not be opened.");
            return banners_->setSuccess("PDF generated successfully.");
        }
        return save(r, "PDF generated successfully.");
    }
    if (success && r.error != pdf_request::kUnexpectedReply) {
        // Some other text came back: shown as it is.
        ended("success", r.status, "Received non-PDF text response.");
        return banners_->setSuccess(r.error);
    }
    ended("error", r.status,
          r.status > 0 && !success ? QStringLiteral("Request failed with status %1.").arg(r.status)
                                   : r.error);
    failed(r.error);
}

QString PdfTestScreen::downloadName() const {
    const QString typed = fileName_->text().trimmed();
    return typed.isEmpty() ? kDefaultFileName : typed;
}

// Offers the PDF for saving; `savedText` is said only once it is saved, nothing when cancelled.
void PdfTestScreen::save(const pdf_request::Result& r, const QString& savedText) {
    pdf_files::savePdf(*app_.service->network(), r, downloadName(), this,
                       [this, savedText](const pdf_files::Saving& saving) {
                           if (!saving.failure.isEmpty()) return failed(saving.failure);
                           if (saving.saved()) banners_->setSuccess(savedText);
                       });
}

void PdfTestScreen::failed(const QString& message) {
    banners_->setError(message.isEmpty() ? QStringLiteral("Failed to generate styled invoice PDF.")
                                         : message);
}

QString PdfTestScreen::healthBadge() const {
    return healthBadge_->text();
}
QString PdfTestScreen::healthMessage() const {
    return healthMessage_->text();
}
QString PdfTestScreen::payloadSize() const {
    return payloadSize_->text();
}
QString PdfTestScreen::last(const QString& field) const {
    return last_.value(field) ? last_.value(field)->text() : QString();
}
