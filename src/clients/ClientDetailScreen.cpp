#include "ClientDetailScreen.h"

#include "ClientCreditsTab.h"
#include "ClientDialog.h"
#include "ClientPicker.h"
#include "ClientQuotesTab.h"
#include "ClientRecordsTab.h"
#include "ClientRules.h"
#include "ClientStatementDialog.h"
#include "ClientSummaryTab.h"
#include "ClientTransactionsTab.h"
#include "core/LocalStore.h"
#include "nav/Router.h"
#include "service/ClientOperations.h"
#include "service/Reply.h"
#include "service/StoredTokens.h"
#include "session/AuthSession.h"
#include "ui/DetailShell.h"
#include "ui/FormParts.h"
#include "ui/SearchTable.h"
#include "ui/StatusBanners.h"

#include <QFrame>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {
QJsonObject sampleDetails() {
    return QJsonObject{
        {"client", QJsonObject{{"id", 0},
                               {"company", "Acme Co"},
                               {"company_name", "Acme Co"},
                               {"first_name", "John"},
                               {"last_name", "Doe"},
                               {"email", "john@acme.example"},
                               {"is_active", true},
                               {"payment_terms", 30}}},
        {"invoices", QJsonArray{QJsonObject{{"id", 1001},
                                            {"number", "INV-1001"},
                                            {"total_amount", 1200},
                                            {"status", "paid"},
                                            {"issue_date", "2026-11-01"},
                                            {"due_date", "2026-12-01"}},
                                QJsonObject{{"id", 1002},
                                            {"number", "INV-1002"},
                                            {"total_amount", 350},
                                            {"status", "draft"},
                                            {"issue_date", "2026-12-01"},
                                            {"due_date", "2026-12-31"}}}},
        {"financial_summary",
         QJsonObject{
             {"totals", QJsonObject{{"gross_billed", 1550}, {"billed_paid", 1200}, {"outstanding", 350}}},
             {"counts", QJsonObject{{"total_invoices", 2},
                                    {"paid", QJsonObject{{"count", 1}, {"amount", 1200}}},
                                    {"pending", QJsonObject{{"count", 0}, {"amount", 0}}},
                                    {"draft", QJsonObject{{"count", 1}, {"amount", 350}}},
                                    {"overdue", QJsonObject{{"count", 0}, {"amount", 0}}}}},
             {"dates",
              QJsonObject{{"last_invoice", "2026-12-01T09:00:00Z"}, {"last_payment", "2026-11-20"}}}}},
        {"services",
         QJsonArray{QJsonObject{
             {"id", 1}, {"name", "Consulting"}, {"description", "Advisory hours"}, {"unit_price", 100}}}}};
}
} // namespace

ClientDetailScreen::ClientDetailScreen(const ScreenArgs& args)
    : app_(args.app), id_(args.params.value("clientId").toLongLong()),
      mock_(args.location.queryValue("mock") == "1"),
      debug_(args.location.queryValue("debug") == "1" || args.location.path.contains("/debug/")) {
    setObjectName("clientDetailScreen");
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    shell_ = new DetailShell;
    v->addWidget(shell_);
    shell_->setTitle("Client", "Client details and activity");
    auto* picker = new ClientPicker(app_);
    picker->setPlaceholder("Search and jump to client…");
    connect(picker, &ClientPicker::changed, this,
            [this](const QString& id) { app_.router->navigate("/clients/" + id); });
    shell_->addActionWidget(picker);
    connect(shell_->addAction("Create Invoice", "primary"), &QPushButton::clicked, this,
            [this] { app_.router->navigate(QStringLiteral("/create-invoice?client_id=%1").arg(id_)); });
    QPushButton* statement = shell_->addAction("Statement of account");
    statement->setObjectName("clientStatement");
    connect(statement, &QPushButton::clicked, this, [this] {
        auto* dialog = new ClientStatementDialog(app_, id_, this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
    });
    QPushButton* edit = shell_->addAction("Edit Client");
    edit->setObjectName("editClient");
    connect(edit, &QPushButton::clicked, this, &ClientDetailScreen::openEdit);
    connect(shell_->addAction("Back"), &QPushButton::clicked, this,
            [this] { app_.router->navigate("/clients"); });

    shell_->setTabsTitle("Details");
    summary_ = new ClientSummaryTab(app_, details_);
    invoices_ = new ClientRecordsTab(ClientRecordsTab::Invoices, app_, details_);
    transactions_ = new ClientTransactionsTab(app_, id_, mock_);
    services_ = new ClientRecordsTab(ClientRecordsTab::Services, app_, details_);
    quotes_ = new ClientQuotesTab(app_, id_, mock_, shell_->banners());
    credits_ = new ClientCreditsTab(app_, id_, mock_);
    connect(credits_, &ClientCreditsTab::balanceChanged, summary_, &ClientSummaryTab::setBalance);
    shell_->addTab("Summary", summary_);
    shell_->addTab("Invoices", invoices_);
    shell_->addTab("Transactions", transactions_);
    shell_->addTab("Services", services_);
    shell_->addTab("Quotes", quotes_);
    shell_->addTab("Credits", credits_);
    if (debug_) {
        QFrame* card = form::card();
        auto* dv = new QVBoxLayout(card);
        dv->setContentsMargins(20, 16, 20, 16);
        dv->addWidget(form::text("Debug", "cardTitle"));
        debugLabel_ = form::text({});
        debugLabel_->setObjectName("debugText");
        debugLabel_->setTextFormat(Qt::PlainText);
        debugLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
        debugLabel_->setFont(QFont("monospace"));
        dv->addWidget(debugLabel_);
        shell_->addFooter(card);
    }
    connect(shell_, &DetailShell::retryRequested, this, &ClientDetailScreen::loadDetails);
    connect(app_.session, &AuthSession::portfolioChanged, this, &ClientDetailScreen::load);
    load();
}

void ClientDetailScreen::load() {
    // Each part loads on its own, with its own loading state.
    for (DetailTab* tab : QList<DetailTab*>{transactions_, quotes_, credits_})
        tab->reload();
    loadDetails();
}

void ClientDetailScreen::loadDetails() {
    const qint64 pid = app_.session->portfolioId();
    if (mock_ || pid <= 0 || id_ <= 0) {
        details_ = mock_ ? sampleDetails() : QJsonObject{};
        showDetails();
        return markReady();
    }
    shell_->showLoading("Loading details…");
    client_ops::getClientDetails(*app_.service, pid, id_, this, [this](const Reply& result) {
        const Reply r = result.withFallback("Failed to load client details");
        error_ = r ? QString() : r.error;
        details_ = !r                                   ? QJsonObject{}
                   : r.payload.value("data").isObject() ? r.payload.value("data").toObject()
                                                        : r.payload;
        if (!r) shell_->banners()->setError(r.error);
        showDetails();
        markReady();
    });
}

void ClientDetailScreen::showDetails() {
    const QString name = client_rules::shortName(details_.value("client").toObject());
    shell_->setTitle(name.isEmpty() ? "Client" : name, "Client details and activity");
    if (!error_.isEmpty())
        shell_->showError(error_);
    else if (details_.isEmpty())
        shell_->showEmpty("No details available");
    else {
        for (DetailTab* tab : QList<DetailTab*>{summary_, invoices_, services_})
            tab->reload();
        shell_->showContent();
        shell_->tabs()->setCurrentWidget(summary_);
    }
    if (debugLabel_) debugLabel_->setText(debugText());
}

QTabWidget* ClientDetailScreen::tabs() const {
    return shell_->tabs();
}
StatusBanners* ClientDetailScreen::banners() const {
    return shell_->banners();
}
QString ClientDetailScreen::balanceText() const {
    return credits_->balanceText();
}
QList<QStringList> ClientDetailScreen::creditHistoryRows() const {
    return credits_->historyRows();
}
QList<QStringList> ClientDetailScreen::quoteRows() const {
    return quotes_->table()->rows();
}
void ClientDetailScreen::addCredit(const QString& amount, const QString& notes) {
    credits_->change(true, amount, notes);
}
void ClientDetailScreen::removeCredit(const QString& amount, const QString& notes) {
    credits_->change(false, amount, notes);
}

ClientEditDialog* ClientDetailScreen::openEdit() {
    auto* dialog = new ClientEditDialog(app_, details_.value("client").toObject(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &ClientDialog::updated, this, [this](const QJsonObject& merged) {
        QJsonObject client = details_.value("client").toObject();
        for (const QString& f : client_rules::formFields())
            client.insert(f, merged.value(f));
        client.insert("company_name", merged.value("company"));
        details_.insert("client", client);
        showDetails();
    });
    dialog->open();
    return dialog;
}

QString ClientDetailScreen::debugText() const {
    // Whether credentials are present, never what they are.
    const QJsonObject set = stored_tokens::tokenSet(*app_.store);
    const QJsonObject session{{"has_token_set", !set.isEmpty()},
                              {"has_access_token", !set.value("access_token").toString().isEmpty() ||
                                                       !app_.store->value("access_token").isEmpty()},
                              {"has_refresh_token", !stored_tokens::refreshToken(*app_.store).isEmpty()}};
    const QJsonObject debug{
        {"user", app_.session->user()}, {"portfolio", app_.session->portfolio()},
        {"session", session},           {"lastApiError", app_.store->json("lastApiError").toObject()},
        {"details", details_},          {"error", error_}};
    return QString::fromUtf8(QJsonDocument(debug).toJson(QJsonDocument::Indented));
}
