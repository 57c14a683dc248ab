#include "ReportScreen.h"

#include "ReportParts.h"
#include "documents/ReportWriter.h"
#include "projects/PerformanceParts.h"
#include "service/ReportOperations.h"
#include "service/ServiceClient.h"
#include "session/AuthSession.h"
#include "ui/FormParts.h"
#include "ui/StateView.h"
#include "ui/StatusBanners.h"

#include <QDateEdit>
#include <QDateTime>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QNetworkReply>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using report_parts::optionalDate;

ReportScreen::ReportScreen(AppContext& app, Kind kind) : app_(app), kind_(std::move(kind)) {
    auto* v = form::scrollPage(this);
    auto* top = new QHBoxLayout;
    logo_ = new QLabel("▤");
    logo_->setObjectName("reportLogo");
    logo_->setFixedSize(44, 44);
    logo_->setAlignment(Qt::AlignCenter);
    top->addWidget(logo_, 0, Qt::AlignTop);
    auto* titles = new QVBoxLayout;
    titles->addWidget(form::heading(kind_.title));
    titles->addWidget(form::line(kind_.subtitle));
    top->addLayout(titles, 1);
    refresh_ = new QPushButton("Refresh");
    export_ = form::primary(kind_.exportText);
    export_->setObjectName("exportReport");
    top->addWidget(refresh_, 0, Qt::AlignTop);
    top->addWidget(export_, 0, Qt::AlignTop);
    v->addLayout(top);
    banners_ = new StatusBanners;
    v->addWidget(banners_);

    // The filters: presets, then the custom range.
    QFrame* filters = form::card();
    auto* fv = new QVBoxLayout(filters);
    fv->setContentsMargins(18, 12, 18, 12);
    if (kind_.filtersCard) fv->addWidget(form::text("Filters", "cardTitle"));
    if (!kind_.filtersCard) fv->addWidget(form::text("Quick Filters", "fieldLabel"));
    auto* presetRow = new QHBoxLayout;
    for (const QString& p : report_figures::kPresets) {
        auto* b = new QPushButton(report_figures::presetLabel(p, kind_.labels));
        b->setObjectName("preset_" + p);
        b->setCheckable(true);
        connect(b, &QPushButton::clicked, this, [this, p] { choosePreset(p); });
        presets_ << b;
        presetRow->addWidget(b);
    }
    presetRow->addStretch();
    fv->addLayout(presetRow);
    if (!kind_.filtersCard) fv->addWidget(form::text("Custom Date Range", "fieldLabel"));
    auto* range = new QHBoxLayout;
    from_ = optionalDate("reportFrom");
    to_ = optionalDate("reportTo");
    range->addWidget(form::text(kind_.fromCaption, "muted"));
    range->addWidget(from_);
    range->addWidget(form::text(kind_.toCaption, "muted"));
    range->addWidget(to_);
    apply_ = new QPushButton("Apply");
    reset_ = new QPushButton("Reset");
    range->addWidget(apply_);
    range->addWidget(reset_);
    range->addStretch();
    fv->addLayout(range);
    v->addWidget(filters);

    loadingLine_ = form::text(QStringLiteral("Loading %1 data...").arg(kind_.noun), "muted");
    v->addWidget(loadingLine_);
    state_ = new StateView;
    state_->hide();
    v->addWidget(state_);
    content_ = new QWidget;
    (new QVBoxLayout(content_))->setContentsMargins(0, 0, 0, 0);
    v->addWidget(content_);
    v->addStretch();

    connect(apply_, &QPushButton::clicked, this, &ReportScreen::apply);
    connect(reset_, &QPushButton::clicked, this, &ReportScreen::reset);
    connect(refresh_, &QPushButton::clicked, this, &ReportScreen::load);
    connect(export_, &QPushButton::clicked, this, &ReportScreen::exportPdf);
    connect(state_, &StateView::retryRequested, this, &ReportScreen::load);
    for (QDateEdit* d : {from_, to_})
        connect(d, &QDateEdit::dateChanged, this, &ReportScreen::updateControls);
    connect(app_.session, &AuthSession::portfolioChanged, this, &ReportScreen::load);
    updateControls();
    QMetaObject::invokeMethod(this, &ReportScreen::load, Qt::QueuedConnection); // once fill() can run
}

QString ReportScreen::dateOf(const QDateEdit* field) const {
    return report_parts::dateOf(field);
}

QString ReportScreen::currency() const {
    const QString c = report_.value("sections")["portfolio_basics"]["data"]["currency"].toString();
    return c.isEmpty() ? app_.session->currency() : c;
}

void ReportScreen::updateControls() {
    const bool from = !dateOf(from_).isEmpty(), to = !dateOf(to_).isEmpty();
    apply_->setEnabled(from && to);
    reset_->setVisible(from || to);
    refresh_->setEnabled(!loading_);
    export_->setEnabled(!loading_ && !report_.isEmpty());
    for (QPushButton* b : presets_)
        b->setChecked(b->objectName() == "preset_" + preset_);
}

void ReportScreen::choosePreset(const QString& preset) {
    preset_ = preset;
    setDates({}, {});
    load();
}

void ReportScreen::setDates(const QDate& from, const QDate& to) {
    report_parts::setDate(from_, from);
    report_parts::setDate(to_, to);
    updateControls();
}

void ReportScreen::apply() {
    if (dateOf(from_).isEmpty() || dateOf(to_).isEmpty()) return;
    preset_.clear();
    load();
}

void ReportScreen::reset() {
    preset_ = "last_30d";
    setDates({}, {});
    load();
}

void ReportScreen::load() {
    if (!app_.session->portfolioId()) return; // no current portfolio: nothing loads
    const int generation = ++generation_;
    loading_ = true;
    state_->hide();
    content_->hide();
    loadingLine_->show();
    updateControls();
    report_ops::ReportQuery q;
    const QString from = dateOf(from_), to = dateOf(to_);
    if (!from.isEmpty() && !to.isEmpty())
        q = {{}, from, to};
    else
        q.range = preset_.isEmpty() ? QStringLiteral("last_30d") : preset_;
    report_ops::getPortfolioReport(
        *app_.service, app_.session->portfolioId(), kind_.report, q, this,
        [this, generation](const Reply& r) {
            if (generation != generation_) return; // a later load is on its way
            loading_ = false;
            loadingLine_->hide();
            if (!r) {
                state_->showError(r.errorOr(QStringLiteral("Failed to load %1 report").arg(kind_.noun)));
                state_->show();
            } else {
                report_ = report_figures::reportOf(r);
                contentLayout_ = report_parts::freshPage(content_);
                const QJsonObject sections = report_.value("sections").toObject();
                fill(contentLayout_, sections);
                if (const QJsonArray flags = sections.value("risk_flags").toArray(); !flags.isEmpty()) {
                    QVBoxLayout* card = performance_parts::section(
                        contentLayout_, "Risk Flags",
                        kind_.riskNote ? "Automated attention points detected in this range." : QString());
                    for (const QJsonValue& f : flags)
                        performance_parts::row(card, "• " + f.toString(), "warn");
                }
                showLogo(sections["portfolio_basics"]["data"]["logo_url"].toString());
                content_->show();
            }
            updateControls();
            markReady();
        });
}

void ReportScreen::showLogo(const QString& logoUrl) {
    const QString address = report_writer::logoAddress(logoUrl);
    if (!address.startsWith("http")) return logo_->setText("▤");
    QNetworkReply* reply = app_.service->network()->get(QNetworkRequest(QUrl(address)));
    QPointer<QLabel> label = logo_;
    connect(reply, &QNetworkReply::finished, this, [reply, label] {
        reply->deleteLater();
        QPixmap picture;
        if (!label || reply->error() != QNetworkReply::NoError || !picture.loadFromData(reply->readAll()))
            return;
        label->setPixmap(picture.scaled(label->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    });
}

QString ReportScreen::fileName() const {
    return QStringLiteral("%1-report-%2.pdf")
        .arg(kind_.report, QDateTime::currentDateTimeUtc().date().toString(Qt::ISODate));
}

QString ReportScreen::text() const {
    QStringList out;
    for (const QLabel* l : content_->findChildren<QLabel*>())
        if (!l->text().isEmpty()) out << l->text();
    return out.join("\n");
}

QJsonObject ReportScreen::pdfData() const {
    QJsonObject data = report_;
    if (!data.contains("generated_at"))
        data.insert("generated_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
    return data;
}

void ReportScreen::exportPdf() {
    if (report_.isEmpty() || loading_) return;
    export_->setEnabled(false);
    report_writer::save(*app_.service->network(),
                        {kind_.title, pdfData(),
                         report_.value("sections")["portfolio_basics"]["data"]["logo_url"].toString(),
                         fileName()},
                        this, [this](const QString& failure) {
                            updateControls();
                            if (!failure.isEmpty() && failure != "cancelled") banners_->setError(failure);
                        });
}
