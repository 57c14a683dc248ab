#include "TaxRatesScreen.h"

#include "CatalogueRules.h"
#include "TaxRateDialog.h"
#include "service/Reply.h"
#include "service/RoleOperations.h"
#include "session/AuthSession.h"
#include "ui/Appearance.h"
#include "ui/FormParts.h"
#include "ui/Icons.h"
#include "ui/RecordListView.h"
#include "ui/StateView.h"
#include "ui/StatusBanners.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QString yesNo(const QJsonValue& v) {
    return catalogue_rules::flag(v) ? QStringLiteral("Yes") : QStringLiteral("No");
}

QList<RecordColumn> columns() {
    RecordColumn actions = RecordColumn::of("Actions", {}, 96).as(RecordColumn::Actions);
    actions.actions = {"document", "x"};
    actions.actionTips = {"Edit", "Delete"};
    return {RecordColumn::of("Name", "name").emphasised(),
            RecordColumn::computed(
                "Code",
                [](const QJsonObject& r) {
                    return r.value("code").toString().isEmpty() ? QStringLiteral("—")
                                                                : r.value("code").toString();
                },
                140),
            RecordColumn::computed(
                "Percentage",
                [](const QJsonObject& r) { return catalogue_rules::percentText(r.value("percentage")); },
                110),
            RecordColumn::computed(
                "Default", [](const QJsonObject& r) { return yesNo(r.value("is_default")); }, 90)
                .toned([](const QJsonObject& r) {
                    return catalogue_rules::flag(r.value("is_default")) ? QStringLiteral("info")
                                                                        : QStringLiteral("muted");
                }),
            RecordColumn::computed(
                "Active", [](const QJsonObject& r) { return yesNo(r.value("is_active")); }, 90)
                .toned([](const QJsonObject& r) {
                    return catalogue_rules::flag(r.value("is_active")) ? QStringLiteral("good")
                                                                       : QStringLiteral("muted");
                }),
            actions};
}
} // namespace

TaxRatesScreen::TaxRatesScreen(const ScreenArgs& args) : app_(args.app) {
    setObjectName("taxRatesScreen");
    auto* v = form::scrollPage(this);
    auto* top = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->addWidget(form::heading("Tax Rates"));
    titles->addWidget(form::line("Manage portfolio tax rates used on invoices and quotes"));
    top->addLayout(titles, 1);
    auto* add = form::primary(" New rate");
    add->setObjectName("newRate");
    add->setIcon(icons::icon("plus", app_.appearance->colour("onPrimary")));
    connect(add, &QPushButton::clicked, this, &TaxRatesScreen::openCreate);
    top->addWidget(add, 0, Qt::AlignTop);
    v->addLayout(top);
    banners_ = new StatusBanners;
    v->addWidget(banners_);

    auto* card = form::card();
    auto* cv = new QVBoxLayout(card);
    cv->setContentsMargins(20, 16, 20, 16);
    auto* head = new QHBoxLayout;
    head->addWidget(form::text("Rates", "cardTitle"), 1);
    search_ = form::input("Search by name or code", "rateSearch");
    search_->setMaximumWidth(320);
    search_->addAction(icons::icon("search", app_.appearance->colour("muted")), QLineEdit::LeadingPosition);
    connect(search_, &QLineEdit::textChanged, this, &TaxRatesScreen::show);
    head->addWidget(search_);
    cv->addLayout(head);
    list_ = new RecordListView(columns());
    list_->table()->setObjectName("taxRateTable");
    list_->model()->setEmphasisColour(app_.appearance->colour("primary"));
    list_->setEmptyText("No rates found.");
    connect(list_, &RecordListView::actionTriggered, this, [this](int action, const QJsonObject& r) {
        if (action == 0)
            openEdit(r);
        else
            deleteRate(r);
    });
    connect(list_, &RecordListView::activated, this, [this](const QJsonObject& r) { openEdit(r); });
    connect(list_->state(), &StateView::retryRequested, this, &TaxRatesScreen::load);
    cv->addWidget(list_);
    v->addWidget(card);
    v->addStretch();

    connect(app_.session, &AuthSession::portfolioChanged, this, &TaxRatesScreen::load);
    load();
}

void TaxRatesScreen::load() {
    const qint64 pid = app_.session->portfolioId();
    if (pid <= 0) return markReady();
    list_->state()->showLoading();
    tax_ops::getTaxRates(*app_.service, pid, this, [this](const Reply& result) {
        const Reply r = result.withFallback("Failed to load tax rates");
        if (!r) {
            banners_->setError(r.error);
            list_->state()->showError(r.error);
            return markReady();
        }
        rates_ = r.list({"items"});
        if (rates_.isEmpty() && r.raw.value("items").isArray()) rates_ = r.raw.value("items").toArray();
        show();
        markReady();
    });
}

void TaxRatesScreen::show() {
    const QString needle = search_->text().trimmed().toLower();
    QJsonArray shown;
    for (const QJsonValue& v : rates_) {
        const QJsonObject r = v.toObject();
        if (needle.isEmpty() || r.value("name").toString().toLower().contains(needle) ||
            r.value("code").toString().toLower().contains(needle))
            shown.append(r);
    }
    list_->showRecords(shown);
}

TaxRateDialog* TaxRatesScreen::openCreate() {
    auto* d = new TaxRateDialog(app_, {}, this);
    d->setAttribute(Qt::WA_DeleteOnClose);
    connect(d, &TaxRateDialog::saved, this, [this](const QString& text) {
        banners_->setSuccess(text);
        load();
    });
    d->open();
    return d;
}

TaxRateDialog* TaxRatesScreen::openEdit(const QJsonObject& rate) {
    auto* d = new TaxRateDialog(app_, rate, this);
    d->setAttribute(Qt::WA_DeleteOnClose);
    connect(d, &TaxRateDialog::saved, this, [this](const QString& text) {
        banners_->setSuccess(text);
        load();
    });
    d->open();
    return d;
}

void TaxRatesScreen::deleteRate(const QJsonObject& rate) {
    tax_ops::deleteTaxRate(*app_.service, app_.session->portfolioId(), rate.value("id").toInteger(), this,
                           [this](const Reply& result) {
                               const Reply r = result.withFallback("Failed to delete tax rate");
                               if (!r) return banners_->setError(r.error);
                               banners_->setSuccess("Tax rate deleted successfully");
                               load();
                           });
}
