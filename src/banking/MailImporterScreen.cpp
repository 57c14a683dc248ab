#include "MailImporterScreen.h"

#include "BankingTexts.h"
#include "service/BankingOperations.h"
#include "service/ServiceClient.h"
#include "session/AuthSession.h"
#include "ui/FormParts.h"
#include "ui/RecordListView.h"
#include "ui/StatusBanners.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>

MailImporterScreen::MailImporterScreen(const ScreenArgs& args) : app_(args.app) {
    QVBoxLayout* page = form::scrollPage(this);
    page->addWidget(form::heading("Banking Mail Importer"));
    page->addWidget(form::line(
        "Inspect candidate emails, check recent import status, and run processing for all unread emails."));
    banners_ = new StatusBanners(this);
    page->addWidget(banners_);

    QFrame* runCard = form::card();
    auto* runLayout = new QHBoxLayout(runCard);
    auto* runTexts = new QVBoxLayout;
    runTexts->addWidget(form::text("Process All Unread Emails", "cardTitle"));
    runTexts->addWidget(
        form::line("This will enqueue processing for all unread emails matching the CSV criteria."));
    runLayout->addLayout(runTexts, 1);
    run_ = form::primary("Run All");
    runLayout->addWidget(run_);
    page->addWidget(runCard);

    page->addWidget(form::text("Candidate Emails", "cardTitle"));
    page->addWidget(form::line("Listed without importing"));
    candidates_ = new RecordListView(
        {RecordColumn::computed(
             "From", [](const QJsonObject& e) { return banking_texts::orDash(e.value("from")); }, 240),
         RecordColumn::computed(
             "Subject", [](const QJsonObject& e) { return banking_texts::orDash(e.value("subject")); }),
         RecordColumn::computed(
             "Received", [](const QJsonObject& e) { return banking_texts::orDash(e.value("received_at")); },
             220)},
        this);
    candidates_->setEmptyText("No candidate emails");
    candidates_->setFailureText("Failed to load dry-run emails");
    candidates_->setSource(
        [this](int, int, QObject* ctx, ReplyCallback done) {
            banking_ops::getMailImportDryRun(*app_.service, app_.session->portfolioId(), ctx,
                                             std::move(done));
        },
        {"items"}, 100);
    page->addWidget(candidates_);

    auto* head = new QHBoxLayout;
    head->addWidget(form::text("Recent Import Entries", "cardTitle"), 1);
    QPushButton* refresh = form::link("Refresh");
    head->addWidget(refresh);
    page->addLayout(head);
    log_ = new RecordListView(
        {RecordColumn::computed(
             "Status",
             [](const QJsonObject& e) {
                 return e.value("status").toString().compare("success", Qt::CaseInsensitive) == 0
                            ? "Success"
                            : e.value("status").toString();
             },
             100)
             .as(RecordColumn::Badge)
             .toned([](const QJsonObject& e) {
                 const QString s = e.value("status").toString();
                 return s == "success" ? "good" : s == "refused" ? "alarm" : "muted";
             }),
         RecordColumn::computed(
             "Source",
             [](const QJsonObject& e) {
                 return e.value("source").toString().toUpper() + "\n" + e.value("recipient").toString();
             },
             220),
         RecordColumn::computed("Detail",
                                [](const QJsonObject& e) {
                                    return banking_texts::orDash(e.value("subject")) + "\n" +
                                           e.value("detail").toString();
                                }),
         RecordColumn::computed(
             "Time", [](const QJsonObject& e) { return banking_texts::stamp(e.value("created_at")); }, 160)},
        this);
    log_->setEmptyText("No recent import entries");
    log_->setFailureText("Failed to load import status");
    log_->setSource(
        [this](int, int, QObject* ctx, ReplyCallback done) {
            banking_ops::getMailImportStatus(*app_.service, app_.session->portfolioId(), ctx,
                                             std::move(done));
        },
        {"items"}, 100);
    log_->onLoaded([this](const Reply&) { markReady(); });
    log_->onFailed([this](const QString&) { markReady(); });
    page->addWidget(log_);
    page->addStretch();
    connect(refresh, &QPushButton::clicked, log_, &RecordListView::reload);
    connect(refresh, &QPushButton::clicked, candidates_, &RecordListView::reload);
    connect(run_, &QPushButton::clicked, this, &MailImporterScreen::runAll);
    connect(app_.session, &AuthSession::portfolioChanged, log_, &RecordListView::restart);
    connect(app_.session, &AuthSession::portfolioChanged, candidates_, &RecordListView::restart);
    candidates_->restart();
    log_->restart();
}

void MailImporterScreen::runAll() {
    run_->setEnabled(false);
    run_->setText("Starting…");
    banking_ops::runMailImportAll(*app_.service, app_.session->portfolioId(), this, [this](const Reply& r) {
        run_->setEnabled(true);
        run_->setText("Run All");
        if (!r) {
            banners_->setError(r.errorOr("Failed to start processing"));
            return;
        }
        if (r.payload.value("success").toBool(true))
            banners_->setSuccess("Processing of all unread emails started.");
        else
            banners_->setError(r.field("message").toString().isEmpty() ? "Processing request sent"
                                                                       : r.field("message").toString());
        log_->reload();
        candidates_->reload();
    });
}
