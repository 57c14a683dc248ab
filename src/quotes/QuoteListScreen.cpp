#include "QuoteListScreen.h"

#include "Money.h"
#include "QuoteRules.h"
#include "clients/ClientRules.h"
#include "core/Formats.h"
#include "nav/Router.h"
#include "service/QuoteOperations.h"
#include "session/AuthSession.h"
#include "ui/Appearance.h"
#include "ui/ConfirmDialog.h"
#include "ui/DateField.h"
#include "ui/FlowLayout.h"
#include "ui/FormParts.h"
#include "ui/RecordListView.h"
#include "ui/StatusBanners.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
enum Action { Edit, MarkSent, EmailPdf, Convert, Delete };

QString shownDate(const QJsonObject& q, const char* field) {
    const QString text = formats::shortDate(q.value(field).toString());
    return text.isEmpty() ? QStringLiteral("—") : text;
}

QList<RecordColumn> columns(qint64 pid, const QString& currency) {
    RecordColumn actions = RecordColumn::of("Actions", {}, 168).as(RecordColumn::Actions);
    actions.actions = {"document", "tick", "mail", "refresh", "x"};
    actions.actionTips = {"Edit", "Mark as Sent", "Email PDF", "Convert to Invoice", "Delete"};
    return {RecordColumn::computed(
                "Quote #", [pid](const QJsonObject& q) { return client_rules::quoteNumber(q, pid); }, 110)
                .emphasised()
                .sortedBy("quote_number DESC"),
            RecordColumn::computed("Client", quote_rules::clientText),
            RecordColumn::computed(
                "Status", [](const QJsonObject& q) { return q.value("status").toString("draft"); }, 100)
                .toned([](const QJsonObject& q) {
                    return quote_rules::statusTone(q.value("status").toString());
                }),
            RecordColumn::computed(
                "Issue Date", [](const QJsonObject& q) { return shownDate(q, "issue_date"); }, 110)
                .sortedBy("issue_date DESC"),
            RecordColumn::computed(
                "Expiry Date", [](const QJsonObject& q) { return shownDate(q, "expiry_date"); }, 110),
            RecordColumn::computed(
                "Amount",
                [currency](const QJsonObject& q) {
                    return Money::fromJsonOrZero(q.contains("total_amount") ? q.value("total_amount")
                                                                            : q.value("total"))
                        .display(currency);
                },
                130)
                .as(RecordColumn::Money),
            actions};
}
} // namespace

QuoteListScreen::QuoteListScreen(const ScreenArgs& args) : app_(args.app) {
    setObjectName("quoteListScreen");
    auto* v = form::scrollPage(this);

    auto* top = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->addWidget(form::heading("Quotations"));
    titles->addWidget(form::line("Create and manage client quotations"));
    top->addLayout(titles, 1);
    auto* create = form::primary("Create Quote");
    create->setObjectName("createQuote");
    connect(create, &QPushButton::clicked, this, [this] { app_.router->navigate("/create-quote"); });
    top->addWidget(create, 0, Qt::AlignTop);
    v->addLayout(top);

    banners_ = new StatusBanners;
    v->addWidget(banners_);
    if (const QString text = args.location.state.value("success").toString(); !text.isEmpty()) {
        banners_->setSuccess(text);
        app_.router->forgetState(); // shown once: the history entry forgets it
    }

    QFrame* card = form::card();
    auto* cv = new QVBoxLayout(card);
    cv->setContentsMargins(20, 14, 20, 14);
    cv->addWidget(form::text("Quotes", "cardTitle"));
    cv->addWidget(buildFilters());

    const QString currency = client_rules::portfolioCurrency(app_.session->portfolio());
    list_ = new RecordListView(columns(pid(), currency));
    list_->table()->setObjectName("quoteTable");
    list_->model()->setEmphasisColour(app_.appearance->colour("primary"));
    list_->setCurrency(currency);
    list_->setEmptyText("No quotes found.");
    list_->setSource(
        [this](int page, int limit, QObject* ctx, ReplyCallback done) {
            QUrlQuery q;
            q.addQueryItem("page", QString::number(page));
            q.addQueryItem("limit", QString::number(limit));
            if (!status_->currentData().toString().isEmpty())
                q.addQueryItem("status", status_->currentData().toString());
            if (!appliedSearch_.isEmpty())
                q.addQueryItem("search", QString::fromLatin1(QUrl::toPercentEncoding(appliedSearch_)));
            lastQuery_ = q;
            // The date filter works on the page that came, as the service does not know it.
            const auto range = quote_rules::DateRange(dateRange_->currentData().toInt());
            const QDate today = QDate::currentDate();
            const QDate from = range == quote_rules::DateRange::Custom
                                   ? from_->date()
                                   : quote_rules::rangeStart(range, today);
            const QDate to = range == quote_rules::DateRange::Custom ? to_->date() : today;
            quote_ops::listQuotes(*app_.service, pid(), q, ctx, [range, from, to, done](const Reply& r) {
                Reply reply = r.withFallback("Failed to load quotes");
                if (reply && range != quote_rules::DateRange::AllTime) {
                    const QJsonArray rows = reply.list({"quotes", "items"});
                    reply.payload.insert("quotes", quote_rules::issuedBetween(rows, from, to));
                }
                done(reply);
            });
        },
        {"quotes", "items"}, 20);
    list_->onLoaded([this](const Reply&) { markReady(); });
    list_->onFailed([this](const QString& error) {
        banners_->setError(error);
        markReady();
    });
    connect(list_, &RecordListView::activated, this, [this](const QJsonObject& q) {
        app_.router->navigate(QStringLiteral("/quote/%1").arg(q.value("id").toInteger()));
    });
    connect(list_, &RecordListView::actionTriggered, this, [this](int action, const QJsonObject& q) {
        switch (action) {
        case Edit:
            return app_.router->navigate(QStringLiteral("/quote/%1").arg(q.value("id").toInteger()));
        case MarkSent:
            return markSent(q);
        case EmailPdf:
            return email(q);
        case Convert:
            return convert(q);
        default:
            askDelete(q);
        }
    });
    cv->addWidget(list_);
    v->addWidget(card);
    v->addStretch();

    connect(app_.session, &AuthSession::portfolioChanged, list_, &RecordListView::restart);
    list_->restart();
}

qint64 QuoteListScreen::pid() const {
    return app_.session->portfolioId();
}

QWidget* QuoteListScreen::buildFilters() {
    auto* box = new QWidget;
    auto* fl = new FlowLayout(box, 10);
    fl->setContentsMargins(0, 6, 0, 6);
    search_ = form::input("Search quotes...", "quoteSearch");
    search_->setMinimumWidth(240);
    fl->addWidget(search_);
    status_ = new QComboBox;
    status_->setObjectName("quoteStatusFilter");
    status_->addItem("All statuses", QString());
    for (const auto& [value, label] : quote_rules::statuses())
        status_->addItem(label, value);
    fl->addWidget(status_);
    auto* dateBox = new QWidget;
    auto* dh = new QHBoxLayout(dateBox);
    dh->setContentsMargins(0, 0, 0, 0);
    dh->addWidget(form::text("Date filter", "muted"));
    dateRange_ = new QComboBox;
    dateRange_->setObjectName("quoteDateFilter");
    for (const auto& [range, label] : quote_rules::dateRanges())
        dateRange_->addItem(label, int(range));
    dh->addWidget(dateRange_);
    fl->addWidget(dateBox);
    custom_ = new QWidget;
    auto* ch = new QHBoxLayout(custom_);
    ch->setContentsMargins(0, 0, 0, 0);
    from_ = date_field::make("quotesFrom", QDate::currentDate().addMonths(-1));
    to_ = date_field::make("quotesTo");
    auto* apply = new QPushButton("Apply");
    ch->addWidget(form::text("Start date", "muted"));
    ch->addWidget(from_);
    ch->addWidget(form::text("End date", "muted"));
    ch->addWidget(to_);
    ch->addWidget(apply);
    custom_->hide();
    fl->addWidget(custom_);
    auto* clear = new QPushButton("Clear date filter");
    clear->setObjectName("clearDateFilter");
    clear->hide();
    fl->addWidget(clear);
    auto* refresh = new QPushButton("Refresh");
    fl->addWidget(refresh);

    const auto applySearch = [this] {
        appliedSearch_ = search_->text().trimmed();
        list_->restart();
    };
    connect(search_, &QLineEdit::returnPressed, this, applySearch);
    connect(refresh, &QPushButton::clicked, this, applySearch);
    connect(status_, &QComboBox::currentIndexChanged, this, [this] { list_->restart(); });
    connect(dateRange_, &QComboBox::currentIndexChanged, this, [this, clear] {
        const auto range = quote_rules::DateRange(dateRange_->currentData().toInt());
        custom_->setVisible(range == quote_rules::DateRange::Custom);
        clear->setVisible(range != quote_rules::DateRange::AllTime);
        if (range != quote_rules::DateRange::Custom) list_->reload();
    });
    connect(apply, &QPushButton::clicked, this, [this] { list_->reload(); });
    connect(clear, &QPushButton::clicked, this, [this] { dateRange_->setCurrentIndex(0); });
    return box;
}

void QuoteListScreen::markSent(const QJsonObject& q) {
    quote_ops::sendQuote(*app_.service, pid(), q.value("id").toInteger(), this, [this](const Reply& r) {
        const Reply reply = r.withFallback("Failed to mark quote as sent");
        if (!reply) return banners_->setError(reply.error);
        banners_->setSuccess("Quote marked as sent");
        list_->reload();
    });
}

void QuoteListScreen::email(const QJsonObject& q) {
    quote_ops::emailQuote(*app_.service, pid(), q.value("id").toInteger(), this, [this](const Reply& r) {
        const Reply reply = r.withFallback("Failed to email quote");
        if (!reply) return banners_->setError(reply.error);
        banners_->showDelivery(reply);
        list_->reload();
    });
}

void QuoteListScreen::convert(const QJsonObject& q) {
    quote_ops::convertQuoteToInvoice(
        *app_.service, pid(), q.value("id").toInteger(), this, [this](const Reply& r) {
            const Reply reply = r.withFallback("Failed to convert quote to invoice");
            if (!reply) return banners_->setError(reply.error);
            banners_->setSuccess("Quote converted to invoice");
            qint64 invoiceId = reply.payload.value("invoice_id").toInteger();
            if (invoiceId <= 0) invoiceId = reply.payload.value("invoice").toObject().value("id").toInteger();
            if (invoiceId > 0) app_.router->navigate(QStringLiteral("/invoice/%1").arg(invoiceId));
        });
}

QDialog* QuoteListScreen::askDelete(const QJsonObject& q) {
    const QString number = q.value("quote_number").toString().isEmpty()
                               ? QStringLiteral("#%1").arg(q.value("id").toInteger())
                               : q.value("quote_number").toString();
    const QString company = q.value("client_company").toString();
    const QString message = "Are you sure you want to delete quote " + number +
                            (company.isEmpty() ? QString() : " for " + company) +
                            "? This action cannot be undone.";
    const qint64 qid = q.value("id").toInteger();
    auto* dialog = ConfirmDialog::ask(
        this, "Delete Quote", message, "Delete Quote", [this, qid](ConfirmDialog::Done done) {
            quote_ops::deleteQuote(*app_.service, pid(), qid, this, [this, done](const Reply& r) {
                const Reply reply = r.withFallback("Failed to delete quote");
                if (!reply) return done(reply.error);
                done({});
                banners_->setSuccess("Quote deleted successfully");
                list_->reload();
            });
        });
    dialog->setBusyText("Deleting...");
    return dialog;
}
