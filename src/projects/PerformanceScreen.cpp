#include "PerformanceScreen.h"

#include "PerformanceFilter.h"
#include "documents/ReportWriter.h"
#include "service/ServiceClient.h"
#include "session/AuthSession.h"
#include "ui/FormParts.h"
#include "ui/StateView.h"
#include "ui/StatusBanners.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PerformanceScreen::PerformanceScreen(AppContext& app, Kind kind, Fetch fetch)
    : app_(app), kind_(std::move(kind)), fetch_(std::move(fetch)) {
    auto* v = form::scrollPage(this);
    auto* top = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->addWidget(form::heading(kind_.title));
    titles->addWidget(form::line(kind_.subtitle));
    top->addLayout(titles, 1);
    auto* refresh = new QPushButton("Refresh");
    export_ = form::primary("Export PDF");
    export_->setObjectName("exportPerformance");
    top->addWidget(refresh, 0, Qt::AlignTop);
    top->addWidget(export_, 0, Qt::AlignTop);
    v->addLayout(top);
    banners_ = new StatusBanners;
    v->addWidget(banners_);
    filter_ = new PerformanceFilter;
    v->addWidget(filter_);
    state_ = new StateView;
    v->addWidget(state_);
    content_ = new QWidget;
    contentLayout_ = new QVBoxLayout(content_);
    contentLayout_->setContentsMargins(0, 0, 0, 0);
    v->addWidget(content_);
    v->addStretch();
    connect(refresh, &QPushButton::clicked, this, &PerformanceScreen::load);
    connect(export_, &QPushButton::clicked, this, &PerformanceScreen::exportPdf);
    connect(filter_, &PerformanceFilter::applied, this, &PerformanceScreen::load);
    connect(state_, &StateView::retryRequested, this, &PerformanceScreen::load);
    connect(app_.session, &AuthSession::portfolioChanged, this, &PerformanceScreen::load);
    QMetaObject::invokeMethod(this, &PerformanceScreen::load, Qt::QueuedConnection); // once fill() can run
}

void PerformanceScreen::load() {
    state_->showLoading();
    state_->show();
    content_->hide();
    export_->setEnabled(false);
    fetch_(filter_->from(), filter_->to(), this, [this](const Reply& r) {
        if (!r || r.payload.isEmpty()) {
            report_ = {};
            state_->showError(r.error.isEmpty() ? kind_.emptyText : r.error);
        } else {
            report_ = r.payload;
            while (QLayoutItem* item = contentLayout_->takeAt(0)) {
                delete item->widget();
                delete item->layout();
                delete item;
            }
            fill(contentLayout_, report_);
            state_->hide();
            content_->show();
            export_->setEnabled(true);
        }
        markReady();
    });
}

QString PerformanceScreen::text() const {
    QStringList out;
    for (const QLabel* l : content_->findChildren<QLabel*>())
        out << l->text();
    return out.join("\n");
}

QString PerformanceScreen::fileName() const {
    const QString from = filter_->from(), to = filter_->to();
    return QStringLiteral("%1_%2_%3_%4.pdf")
        .arg(kind_.filePrefix)
        .arg(app_.session->portfolioId())
        .arg(from.isEmpty() ? QString("all") : from, to.isEmpty() ? QString("current") : to);
}

QJsonObject PerformanceScreen::pdfData() const {
    QJsonObject data = report_;
    data.insert("generated_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    return data;
}

void PerformanceScreen::exportPdf() {
    export_->setEnabled(false);
    export_->setText("Preparing PDF…");
    report_writer::save(
        *app_.service->network(),
        {kind_.pdfTitle, pdfData(), app_.session->portfolio().value("logo_url").toString(), fileName()}, this,
        [this](const QString& failure) {
            export_->setEnabled(true);
            export_->setText("Export PDF");
            if (failure == "cancelled") return;
            if (!failure.isEmpty())
                return banners_->setError(failure.isEmpty() ? kind_.exportFailure : failure);
        });
}
