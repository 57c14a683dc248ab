#include "QuoteRespondScreen.h"

#include "Money.h"
#include "nav/Router.h"
#include "service/QuoteOperations.h"
#include "service/Reply.h"
#include "ui/FormParts.h"
#include "ui/StatusBanners.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

QuoteRespondScreen::QuoteRespondScreen(const ScreenArgs& args) : app_(args.app) {
    setObjectName("quoteRespondScreen");
    token_ = args.location.queryValue("token").trimmed();
    auto* page = form::scrollPage(this);
    auto* outer = new QHBoxLayout;
    QFrame* card = form::card();
    card->setMaximumWidth(640);
    card_ = new QVBoxLayout(card);
    card_->setContentsMargins(28, 24, 28, 24);
    card_->setSpacing(12);
    outer->addStretch();
    outer->addWidget(card, 3);
    outer->addStretch();
    page->addLayout(outer);
    page->addStretch();

    card_->addWidget(form::heading("Quotation Response"));
    banners_ = new StatusBanners;
    card_->addWidget(banners_);
    invalid_ = form::text("Invalid link", "badge");
    invalid_->setProperty("tone", "alarm");
    invalid_->hide();
    card_->addWidget(invalid_);
    busy_ = form::text("Processing your response…\nPlease wait while we update the quotation.", "muted");
    busy_->setObjectName("quoteProcessing");
    busy_->hide();
    card_->addWidget(busy_);
    prompt_ = form::text("Please choose an option below to respond to the quotation.");
    card_->addWidget(prompt_);
    choices_ = new QWidget;
    auto* row = new QHBoxLayout(choices_);
    row->setContentsMargins(0, 0, 0, 0);
    accept_ = form::primary("Accept");
    accept_->setObjectName("quoteAccept");
    decline_ = new QPushButton("Decline");
    decline_->setObjectName("quoteDecline");
    decline_->setProperty("kind", "danger");
    row->addWidget(accept_);
    row->addWidget(decline_);
    row->addStretch();
    card_->addWidget(choices_);
    connect(accept_, &QPushButton::clicked, this, [this] { respond("accept"); });
    connect(decline_, &QPushButton::clicked, this, [this] { respond("decline"); });
    auto* home = new QPushButton("Go to Home");
    home->setObjectName("quoteGoHome");
    connect(home, &QPushButton::clicked, this, [this] { app_.router->navigate("/"); });
    card_->addWidget(home, 0, Qt::AlignLeft);

    if (token_.isEmpty()) {
        banners_->setError("Missing token. Please use the link provided in your quotation email.");
        invalid_->show(); // stays once the error banner has cleared itself
        prompt_->hide();
        choices_->hide();
        markReady();
        return;
    }
    const QString action = args.location.queryValue("action").trimmed().toLower();
    if (action == "accept" || action == "decline")
        respond(action);
    else
        markReady();
}

void QuoteRespondScreen::respond(const QString& action) {
    busy_->show();
    choices_->setEnabled(false);
    prompt_->hide();
    quote_ops::respondToQuote(*app_.service, token_, action, this, [this, action](const Reply& r) {
        busy_->hide();
        choices_->setEnabled(true);
        const Reply reply =
            r.withFallback(QStringLiteral("Failed to process quote response (%1)").arg(r.status));
        if (!reply) {
            banners_->setFailure(reply.error);
            prompt_->show(); // the buttons stay for another try
            return markReady();
        }
        showResult(action, reply.payload);
        markReady();
    });
}

void QuoteRespondScreen::showResult(const QString& action, const QJsonObject& payload) {
    const bool accepted = action == "accept";
    banners_->setSuccess(accepted ? "Quote accepted successfully." : "Quote declined successfully.");
    choices_->hide();
    prompt_->hide();
    const QJsonObject q = payload.value("quote").toObject();
    const QJsonObject links = payload.value("links").toObject();
    QFrame* card = form::card();
    card->setObjectName("quoteResult");
    auto* v = new QVBoxLayout(card);
    v->setContentsMargins(20, 16, 20, 16);
    v->addWidget(form::text(accepted ? "Quotation Accepted" : "Quotation Declined", "cardTitle"));
    QString client = q.value("client_name").toString();
    if (client.isEmpty())
        client = (q.value("first_name").toString() + ' ' + q.value("last_name").toString()).trimmed();
    const QJsonValue amount = q.contains("total_amount") ? q.value("total_amount") : q.value("subtotal");
    const QList<QPair<QString, QString>> rows = {
        {"Quote:", q.value("quote_number").toString().isEmpty() ? "—" : q.value("quote_number").toString()},
        {"Client:", client.isEmpty() ? "—" : client},
        {"Amount:", Money::fromJsonOrZero(amount).display(q.value("currency").toString("ZAR"))},
        {"Status:", q.value("status").toString(accepted ? "accepted" : "declined")}};
    for (const auto& [label, value] : rows) {
        auto* line = new QHBoxLayout;
        line->addWidget(form::text(label, "muted"));
        line->addWidget(form::text(value), 1);
        v->addLayout(line);
    }
    if (const QString download = links.value("download").toString(); !download.isEmpty()) {
        auto* pdf = new QPushButton("Download PDF");
        pdf->setObjectName("quoteDownloadPdf");
        connect(pdf, &QPushButton::clicked, this, [download] { QDesktopServices::openUrl(QUrl(download)); });
        v->addWidget(pdf, 0, Qt::AlignLeft);
    }
    result_ = card;
    card_->insertWidget(card_->indexOf(choices_), card);
}

QString QuoteRespondScreen::resultText() const {
    if (!result_) return {};
    QStringList parts;
    for (QLabel* l : result_->findChildren<QLabel*>())
        parts << l->text();
    return parts.join(' ');
}
