#include "ClientDetailScreen.h"

#include "Money.h"

#include "ClientDialog.h"
#include "ClientPicker.h"
#include "ClientRules.h"
#include "app/Router.h"
#include "core/Formats.h"
#include "core/LocalStore.h"
#include "identity/AuthSession.h"
#include "service/ClientOperations.h"
#include "service/Envelope.h"
#include "service/QuoteOperations.h"
#include "service/StoredTokens.h"
#include "ui/Appearance.h"
#include "ui/FormParts.h"
#include "ui/Icons.h"
#include "ui/Notices.h"
#include "ui/SearchTable.h"
#include "ui/StatusBanners.h"

#include <QDesktopServices>
#include <QDir>
#include <QDoubleValidator>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>
#include <QVBoxLayout>
#include <cmath>

namespace {
constexpr int kPageSize = 20;

QString statusTone(const QString& status) {
    const QString s = status.toLower();
    if (s == "paid" || s == "active" || s == "accepted") return "good";
    if (s == "overdue" || s == "unpaid" || s == "failed" || s == "declined") return "alarm";
    if (s == "sent") return "info";
    if (s == "expired") return "warn";
    return "muted";
}

QString text(const QJsonValue& v) {
    return v.isUndefined() || v.isNull() ? QString() : v.toVariant().toString();
}
QString orDash(const QString& s, const QString& dash = "-") {
    return s.trimmed().isEmpty() ? dash : s;
}

bool matches(const QJsonObject& row, const QStringList& keys, const QString& needle) {
    if (needle.trimmed().isEmpty()) return true;
    for (const QString& k : keys)
        if (text(row.value(k)).toLower().contains(needle.trimmed().toLower())) return true;
    return false;
}

QJsonObject holderOf(const QJsonObject& reply) {
    if (reply.value("data").isObject()) return reply.value("data").toObject();
    if (reply.value("message").isObject()) return reply.value("message").toObject();
    return reply;
}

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
    auto* v = form::scrollPage(this);

    auto* top = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    title_ = form::heading("Client");
    titles->addWidget(title_);
    titles->addWidget(form::line("Client details and activity"));
    top->addLayout(titles, 1);
    picker_ = new ClientPicker(app_);
    picker_->setPlaceholder("Search and jump to client…");
    connect(picker_, &ClientPicker::changed, this,
            [this](const QString& id) { app_.router->navigate("/clients/" + id); });
    top->addWidget(picker_, 0, Qt::AlignTop);
    auto* invoice = form::primary("Create Invoice");
    connect(invoice, &QPushButton::clicked, this,
            [this] { app_.router->navigate(QStringLiteral("/create-invoice?client_id=%1").arg(id_)); });
    auto* edit = new QPushButton("Edit Client");
    edit->setObjectName("editClient");
    connect(edit, &QPushButton::clicked, this, &ClientDetailScreen::openEdit);
    auto* back = new QPushButton("Back");
    connect(back, &QPushButton::clicked, this, [this] { app_.router->navigate("/clients"); });
    for (QPushButton* b : {invoice, edit, back})
        top->addWidget(b, 0, Qt::AlignTop);
    v->addLayout(top);
    banners_ = new StatusBanners;
    v->addWidget(banners_);

    QFrame* detailsCard = form::card();
    auto* dv = new QVBoxLayout(detailsCard);
    dv->setContentsMargins(20, 16, 20, 16);
    dv->addWidget(form::text("Details", "cardTitle"));
    noDetails_ = form::text("Loading details…", "muted");
    dv->addWidget(noDetails_);
    tabs_ = new QTabWidget;
    tabs_->setDocumentMode(true);
    summary_ = new QWidget;
    tabs_->addTab(summary_, "Summary");
    invoices_ = new SearchTable("Search invoices…", {"Number", "Issue date", "Due date", "Amount", "Status"},
                                "No invoices");
    invoices_->setBadgeColumn(4, statusTone);
    connect(invoices_, &SearchTable::searchChanged, this, &ClientDetailScreen::showInvoices);
    tabs_->addTab(invoices_, "Invoices");
    transactionsTable_ = new SearchTable(
        "Search payments…",
        {"Reference", "Status", "Paid At", "Amount", "Currency", "Description", "Created At"}, "No payments");
    transactionsTable_->setBadgeColumn(1, statusTone);
    connect(transactionsTable_, &SearchTable::searchChanged, this, [this] {
        transactionPage_ = 1;
        showTransactions();
    });
    connect(transactionsTable_, &SearchTable::pageRequested, this, [this](int page) {
        transactionPage_ = page;
        loadTransactions();
    });
    tabs_->addTab(transactionsTable_, "Transactions");
    services_ =
        new SearchTable("Search services…", {"Name", "Description", "Unit price", "Currency"}, "No services");
    connect(services_, &SearchTable::searchChanged, this, &ClientDetailScreen::showServices);
    tabs_->addTab(services_, "Services");
    quotesTable_ = new SearchTable(
        "Search quotes…", {"Number", "Issued", "Expires", "Total", "Status", "Actions"}, "No quotes");
    quotesTable_->setBadgeColumn(4, statusTone);
    quotesTable_->setRowActions({"Edit", "PDF"}, [this](int row, const QString& action) {
        const qint64 qid = quotes_.at(row).toObject().value("id").toInteger();
        if (action == "Edit") return app_.router->navigate(QStringLiteral("/quote/%1").arg(qid));
        quote_ops::downloadQuotePdf(*app_.service, portfolioId(), qid, this, [](const ServiceResult& r) {
            if (!r.ok) return; // nothing visible on failure
            const QString path = QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
                                     .filePath("norvy-quote.pdf");
            QFile f(path);
            if (!f.open(QIODevice::WriteOnly) || f.write(r.raw) != r.raw.size()) return;
            f.close();
            QDesktopServices::openUrl(QUrl::fromLocalFile(path));
            QTimer::singleShot(10000, [path] { QFile::remove(path); });
        });
    });
    connect(quotesTable_, &SearchTable::searchChanged, this, [this] {
        quotePage_ = 1;
        loadQuotes();
    });
    connect(quotesTable_, &SearchTable::pageRequested, this, [this](int page) {
        quotePage_ = page;
        loadQuotes();
    });
    tabs_->addTab(quotesTable_, "Quotes");
    tabs_->addTab(creditsTab(), "Credits");
    tabs_->hide();
    dv->addWidget(tabs_);
    v->addWidget(detailsCard);
    if (debug_) {
        QFrame* debugCard = form::card();
        auto* dbg = new QVBoxLayout(debugCard);
        dbg->setContentsMargins(20, 16, 20, 16);
        dbg->addWidget(form::text("Debug", "cardTitle"));
        debugLabel_ = form::text({});
        debugLabel_->setObjectName("debugText");
        debugLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
        debugLabel_->setFont(QFont("monospace"));
        dbg->addWidget(debugLabel_);
        v->addWidget(debugCard);
    }
    v->addStretch();

    connect(app_.session, &AuthSession::portfolioChanged, this, [this] {
        loadDetails();
        loadQuotes();
        loadCredits();
        loadTransactions();
    });
    loadDetails();
    loadQuotes();
    loadCredits();
    loadTransactions();
}

qint64 ClientDetailScreen::portfolioId() const {
    return app_.session->portfolio().value("id").toInteger();
}

QString ClientDetailScreen::money(const QJsonValue& value, const QString& currency) const {
    if (value.isUndefined() || value.isNull()) return "-";
    const QString code =
        currency.isEmpty() ? client_rules::portfolioCurrency(app_.session->portfolio()) : currency.toUpper();
    return Money::fromJsonOrZero(value).display(code);
}

void ClientDetailScreen::loadDetails() {
    if (mock_) {
        details_ = sampleDetails();
        showDetails();
        return markReady();
    }
    const qint64 pid = portfolioId();
    if (pid <= 0 || id_ <= 0) {
        details_ = {};
        showDetails();
        return markReady();
    }
    client_ops::getClientDetails(*app_.service, pid, id_, this, [this](const ServiceResult& r) {
        details_ = {};
        error_.clear();
        if (!r.ok) {
            error_ = envelope::normaliseError(r.error);
            banners_->setFailure(r.error);
        } else {
            const QJsonObject reply =
                r.envelope().value("data").toObject(); // the generic read wraps the envelope
            if (!envelope::replyFailed(
                    QJsonObject{{"data", reply}},
                    [this](const QString& t) {
                        error_ = t;
                        banners_->setError(t);
                    },
                    "Failed to load client details"))
                details_ = reply.value("data").isObject() ? reply.value("data").toObject() : reply;
        }
        showDetails();
        markReady();
    });
}

void ClientDetailScreen::showDetails() {
    const QJsonObject client = details_.value("client").toObject();
    const QString name = client_rules::shortName(client);
    title_->setText(name.isEmpty() ? "Client" : name);
    const bool has = !details_.isEmpty();
    noDetails_->setText("No details available");
    noDetails_->setVisible(!has);
    tabs_->setVisible(has);
    if (has) {
        const int index = tabs_->indexOf(summary_);
        QWidget* fresh = summaryTab();
        tabs_->removeTab(index);
        summary_->deleteLater();
        summary_ = fresh;
        tabs_->insertTab(index, summary_, "Summary");
        tabs_->setCurrentIndex(index);
        showInvoices();
        showServices();
    }
    showDebug();
}

QWidget* ClientDetailScreen::summaryTab() {
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 12, 0, 0);
    v->setSpacing(14);
    const QJsonObject fs = details_.value("financial_summary").toObject();
    if (!fs.isEmpty()) {
        const QJsonObject totals = fs.value("totals").toObject();
        auto* figures = new QGridLayout;
        figures->setSpacing(12);
        const QList<QPair<QString, QString>> items = {
            {"Gross billed", money(totals.value("gross_billed"))},
            {"Applied payments", money(totals.value("billed_paid"))},
            {"Outstanding", money(totals.value("outstanding"))},
            {"Credits balance",
             balanceLoading_ ? "…" : money(balance_.isUndefined() ? QJsonValue(0) : balance_)}};
        for (int i = 0; i < items.size(); ++i) {
            QFrame* f = form::card();
            auto* fv = new QVBoxLayout(f);
            fv->setContentsMargins(16, 12, 16, 12);
            fv->addWidget(form::text(items[i].first, "muted"));
            fv->addWidget(form::text(items[i].second, "statNumberSmall"));
            figures->addWidget(f, 0, i);
        }
        v->addLayout(figures);
        auto* blocks = new QHBoxLayout;
        QFrame* inv = form::card();
        auto* iv = new QGridLayout(inv);
        iv->setContentsMargins(16, 12, 16, 12);
        iv->addWidget(form::text("Invoices", "fieldLabel"), 0, 0, 1, 2);
        const QJsonObject counts = fs.value("counts").toObject();
        iv->addWidget(form::text("Total", "muted"), 1, 0);
        iv->addWidget(form::text(text(counts.value("total_invoices"))), 1, 1);
        int row = 2;
        for (const char* kind : {"paid", "pending", "draft", "overdue"}) {
            const QJsonObject c = counts.value(kind).toObject();
            iv->addWidget(form::text(QString(kind).left(1).toUpper() + QString(kind).mid(1), "muted"), row,
                          0);
            iv->addWidget(
                form::text(
                    QStringLiteral("%1 (%2)").arg(text(c.value("count"))).arg(money(c.value("amount")))),
                row++, 1);
        }
        blocks->addWidget(inv, 1);
        QFrame* recent = form::card();
        auto* rv = new QGridLayout(recent);
        rv->setContentsMargins(16, 12, 16, 12);
        rv->addWidget(form::text("Recent activity", "fieldLabel"), 0, 0, 1, 2);
        const QJsonObject dates = fs.value("dates").toObject();
        rv->addWidget(form::text("Last invoice", "muted"), 1, 0);
        rv->addWidget(form::text(client_rules::displayDate(text(dates.value("last_invoice")), true)), 1, 1);
        rv->addWidget(form::text("Last payment", "muted"), 2, 0);
        rv->addWidget(form::text(client_rules::displayDate(text(dates.value("last_payment")))), 2, 1);
        rv->setRowStretch(3, 1);
        blocks->addWidget(recent, 1);
        v->addLayout(blocks);
    }
    const QJsonObject c = details_.value("client").toObject();
    auto block = [&](const QString& title, const QList<QPair<QString, QString>>& rows) {
        QFrame* f = form::card();
        auto* g = new QGridLayout(f);
        g->setContentsMargins(16, 12, 16, 12);
        g->addWidget(form::text(title, "fieldLabel"), 0, 0, 1, 2);
        for (int i = 0; i < rows.size(); ++i) {
            g->addWidget(form::text(rows[i].first, "muted"), i + 1, 0);
            g->addWidget(form::text(rows[i].second), i + 1, 1);
        }
        g->setRowStretch(int(rows.size()) + 1, 1);
        return f;
    };
    int terms = c.value("payment_terms").toVariant().toInt();
    QString termsText = "-";
    for (const auto& [days, labelText] : client_rules::paymentTerms())
        if (days == terms) termsText = labelText;
    auto* profile = new QGridLayout;
    profile->setSpacing(12);
    profile->addWidget(
        block("Profile",
              {{"Company", orDash(c.value("company_name").toString(c.value("company").toString()))},
               {"First Name", orDash(c.value("first_name").toString())},
               {"Last Name", orDash(c.value("last_name").toString())},
               {"Active", c.value("is_active").toBool() ? "Yes" : "No"}}),
        0, 0);
    profile->addWidget(
        block("Contact", {{"Email", orDash(c.value("email").toString(c.value("contact_email").toString()))},
                          {"Phone", orDash(c.value("phone").toString(c.value("phone_number").toString()))},
                          {"Address", orDash(c.value("address").toString())},
                          {"City", orDash(c.value("city").toString())},
                          {"State", orDash(c.value("state").toString())},
                          {"Zip", orDash(c.value("zip_code").toString())},
                          {"Country", orDash(c.value("country").toString())}}),
        0, 1);
    profile->addWidget(
        block("Billing", {{"Payment Terms", termsText},
                          {"Tax Number", orDash(c.value("tax_number").toString())},
                          {"Created", client_rules::displayDate(c.value("created_at").toString())},
                          {"Updated", client_rules::displayDate(c.value("updated_at").toString())}}),
        1, 0);
    profile->addWidget(block("Notes", {{"", orDash(c.value("notes").toString(), "—")}}), 1, 1);
    v->addLayout(profile);
    v->addStretch();
    return w;
}

void ClientDetailScreen::showInvoices() {
    QJsonValue list = details_.value("invoices");
    const QJsonArray invoices = list.isArray() ? list.toArray() : list.toObject().value("items").toArray();
    QList<QStringList> rows;
    QList<qint64> ids;
    for (const QJsonValue& v : invoices) {
        const QJsonObject i = v.toObject();
        if (!matches(i,
                     {"number", "invoice_number", "status", "currency", "issue_date", "due_date",
                      "total_amount", "amount"},
                     invoices_->search()))
            continue;
        ids << i.value("id").toInteger();
        rows << QStringList{orDash(text(i.value("number")).isEmpty() ? text(i.value("invoice_number"))
                                                                     : text(i.value("number"))),
                            client_rules::displayDate(text(i.value("issue_date")).isEmpty()
                                                          ? text(i.value("date"))
                                                          : text(i.value("issue_date"))),
                            client_rules::displayDate(text(i.value("due_date"))),
                            money(i.contains("total_amount") ? i.value("total_amount") : i.value("amount"),
                                  i.value("currency").toString()),
                            i.value("status").toString()};
    }
    invoices_->setRows(rows);
    invoices_->onRowClicked(
        [this, ids](int row) { app_.router->navigate(QStringLiteral("/invoice/%1").arg(ids.value(row))); });
}

void ClientDetailScreen::showServices() {
    QList<QStringList> rows;
    for (const QJsonValue& v : details_.value("services").toArray()) {
        const QJsonObject s = v.toObject();
        if (!matches(s, {"name", "description", "currency", "unit_price", "price"}, services_->search()))
            continue;
        const QJsonValue price = s.contains("unit_price") ? s.value("unit_price")
                                 : s.contains("price")    ? s.value("price")
                                                          : s.value("unitPrice");
        rows << QStringList{
            s.value("name").toString(), s.value("description").toString(),
            money(price, s.value("currency").toString()),
            s.value("currency").toString(client_rules::portfolioCurrency(app_.session->portfolio()))};
    }
    services_->setRows(rows);
}

void ClientDetailScreen::loadQuotes() {
    const qint64 pid = portfolioId();
    if (pid <= 0 || id_ <= 0 || mock_) return quotesTable_->setRows({});
    QUrlQuery q;
    q.addQueryItem("page", QString::number(quotePage_));
    q.addQueryItem("limit", QString::number(kPageSize));
    q.addQueryItem("client_id", QString::number(id_));
    if (!quotesTable_->search().trimmed().isEmpty())
        q.addQueryItem("search",
                       QString::fromLatin1(QUrl::toPercentEncoding(quotesTable_->search().trimmed())));
    quotesTable_->setLoading("Loading quotes…");
    quote_ops::listQuotes(*app_.service, pid, q, this, [this, pid](const ServiceResult& r) {
        quotes_ = {};
        int total = 0;
        if (!r.ok)
            banners_->setFailure(r.error);
        else if (!envelope::replyFailed(
                     r.envelope(), [this](const QString& t) { banners_->setError(t); },
                     "Failed to load quotes") &&
                 r.envelope().value("success").toBool()) {
            const QJsonObject reply = r.envelope();
            const QJsonObject payload = reply.value("data").isObject() ? reply.value("data").toObject()
                                        : reply.value("message").isObject()
                                            ? reply.value("message").toObject()
                                            : reply;
            quotes_ = payload.value("quotes").isArray()  ? payload.value("quotes").toArray()
                      : payload.value("items").isArray() ? payload.value("items").toArray()
                                                         : payload.value("data").toArray();
            const QJsonValue t = payload.value("pagination").toObject().value("total");
            total = !t.isUndefined()            ? t.toInt()
                    : payload.contains("total") ? payload.value("total").toInt()
                                                : payload.value("count").toInt();
        }
        QList<QStringList> rows;
        for (const QJsonValue& v : quotes_) {
            const QJsonObject q = v.toObject();
            rows << QStringList{
                client_rules::quoteNumber(q, pid), client_rules::displayDate(text(q.value("issue_date"))),
                client_rules::displayDate(text(q.value("expiry_date"))),
                money(q.contains("total_amount") ? q.value("total_amount") : q.value("total")),
                q.value("status").toString("draft").toUpper()};
        }
        quotesTable_->setRows(rows);
        quotePages_ = std::max(1, (total + kPageSize - 1) / kPageSize);
        quotesTable_->setPager(quotePage_, quotePages_);
    });
}

QList<QStringList> ClientDetailScreen::quoteRows() const {
    return quotesTable_->rows();
}

void ClientDetailScreen::loadTransactions() {
    const qint64 pid = portfolioId();
    if (pid <= 0 || id_ <= 0 || mock_) {
        transactions_ = mock_ ? QJsonArray{QJsonObject{{"id", 1},
                                                       {"transaction_ref", "PAY-1"},
                                                       {"status", "paid"},
                                                       {"amount", 1200},
                                                       {"paid_at", "2026-11-20"},
                                                       {"description", "INV-1001"}}}
                              : QJsonArray{};
        return showTransactions();
    }
    transactionsTable_->setLoading("Loading payments…");
    client_ops::listClientPaymentTransactions(
        *app_.service, pid, id_, transactionPage_, kPageSize, this, [this](const ServiceResult& r) {
            transactions_ = {};
            int total = 0;
            if (r.ok) {
                const QJsonObject holder = holderOf(r.envelope());
                for (const char* key : {"items", "payments", "transactions", "data"})
                    if (holder.value(key).isArray()) {
                        transactions_ = holder.value(key).toArray();
                        break;
                    }
                const QJsonValue t = holder.value("pagination").toObject().value("total");
                total = !t.isUndefined()           ? t.toInt()
                        : holder.contains("total") ? holder.value("total").toInt()
                                                   : int(transactions_.size());
            }
            transactionPages_ = std::max(1, (total + kPageSize - 1) / kPageSize);
            showTransactions();
        });
}

void ClientDetailScreen::showTransactions() {
    const QString currency = client_rules::portfolioCurrency(app_.session->portfolio());
    QList<QStringList> rows;
    for (const QJsonValue& v : transactions_) {
        const QJsonObject t = v.toObject();
        if (!matches(t, {"invoice_number", "payment_method", "payment_date", "date", "amount", "created_at"},
                     transactionsTable_->search()))
            continue;
        rows << QStringList{t.value("transaction_ref").toString(t.value("reference").toString()),
                            t.value("status").toString(),
                            client_rules::displayDate(text(t.value("paid_at")), true),
                            Money::fromJsonOrZero(t.value("amount")).plain(),
                            t.value("currency").toString(currency),
                            t.value("description").toString(),
                            client_rules::displayDate(text(t.value("created_at")), true)};
    }
    transactionsTable_->setRows(rows);
    transactionsTable_->setPager(transactionPage_, transactionPages_);
}

QWidget* ClientDetailScreen::creditsTab() {
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 12, 0, 0);
    v->setSpacing(12);
    auto* top = new QHBoxLayout;
    QFrame* available = form::card();
    auto* av = new QVBoxLayout(available);
    av->setContentsMargins(16, 12, 16, 12);
    av->addWidget(form::text("Available Credit", "muted"));
    balanceLabel_ = form::text("Loading credits…", "statNumber");
    balanceLabel_->setObjectName("statNumber");
    av->addWidget(balanceLabel_);
    top->addWidget(available);
    QFrame* forms = form::card();
    auto* fv = new QGridLayout(forms);
    fv->setContentsMargins(16, 12, 16, 12);
    const QString currency = client_rules::portfolioCurrency(app_.session->portfolio());
    fv->addWidget(form::text("Add Credit / Remove Credit", "fieldLabel"), 0, 0, 1, 2);
    fv->addWidget(form::text(QStringLiteral("Amount (%1)").arg(currency), "muted"), 1, 0);
    creditAmount_ = form::input("0,00", "creditAmount");
    fv->addWidget(creditAmount_, 1, 1);
    fv->addWidget(form::text("Notes", "muted"), 2, 0);
    creditNotes_ = form::input("Optional", "creditNotes");
    fv->addWidget(creditNotes_, 2, 1);
    auto* buttons = new QHBoxLayout;
    addButton_ = form::primary("Add");
    removeButton_ = new QPushButton("Remove");
    removeButton_->setProperty("kind", "danger");
    for (QPushButton* b : {addButton_, removeButton_})
        b->setEnabled(false);
    // Enabled only for an amount the money rules read: "150,50", "1 234,50", "R 99".
    connect(creditAmount_, &QLineEdit::textChanged, this, [this](const QString& t) {
        const auto amount = Money::parse(t);
        addButton_->setEnabled(amount && amount->cents() > 0);
        removeButton_->setEnabled(amount && amount->cents() > 0);
    });
    connect(addButton_, &QPushButton::clicked, this,
            [this] { addCredit(creditAmount_->text(), creditNotes_->text()); });
    connect(removeButton_, &QPushButton::clicked, this,
            [this] { removeCredit(creditAmount_->text(), creditNotes_->text()); });
    buttons->addStretch();
    buttons->addWidget(removeButton_);
    buttons->addWidget(addButton_);
    fv->addLayout(buttons, 3, 0, 1, 2);
    top->addWidget(forms, 1);
    v->addLayout(top);
    v->addWidget(form::text("Credit History", "fieldLabel"));
    historyTable_ =
        new SearchTable("Search credits…", {"Date", "Type", "Amount", "Notes"}, "No credit history");
    connect(historyTable_, &SearchTable::searchChanged, this, &ClientDetailScreen::showCredits);
    v->addWidget(historyTable_, 1);
    return w;
}

void ClientDetailScreen::loadCredits() {
    const qint64 pid = portfolioId();
    if (pid <= 0 || id_ <= 0 || mock_) {
        balance_ = QJsonValue(0);
        return showCredits();
    }
    balanceLoading_ = true;
    historyTable_->setLoading("Loading credits…");
    auto pending = std::make_shared<int>(2);
    auto both = [this, pending] {
        if (--*pending == 0) {
            balanceLoading_ = false;
            showCredits();
            if (!details_.isEmpty()) showDetails();
        }
    };
    client_ops::getClientCredits(*app_.service, pid, id_, this, [this, both](const ServiceResult& r) {
        const QJsonObject holder = r.ok ? holderOf(r.envelope()) : QJsonObject{};
        balance_ = holder.contains("balance")   ? holder.value("balance")
                   : holder.contains("credits") ? holder.value("credits")
                                                : QJsonValue(0);
        both();
    });
    client_ops::getClientCreditHistory(*app_.service, pid, id_, this, [this, both](const ServiceResult& r) {
        const QJsonObject holder = r.ok ? holderOf(r.envelope()) : QJsonObject{};
        history_ = holder.value("history").isArray() ? holder.value("history").toArray()
                                                     : holder.value("items").toArray();
        both();
    });
}

void ClientDetailScreen::showCredits() {
    balanceLabel_->setText(money(balance_.isUndefined() ? QJsonValue(0) : balance_));
    QList<QStringList> rows;
    for (const QJsonValue& v : history_) {
        const QJsonObject e = v.toObject();
        if (!matches(e, {"type", "action", "notes", "date", "created_at", "amount", "change"},
                     historyTable_->search()))
            continue;
        rows << QStringList{client_rules::displayDate(
                                text(e.contains("date") ? e.value("date") : e.value("created_at")), true),
                            e.value("type").toString(e.value("action").toString("entry")),
                            money(e.contains("amount") ? e.value("amount") : e.value("change")),
                            e.value("notes").toString()};
    }
    historyTable_->setRows(rows);
}

QString ClientDetailScreen::balanceText() const {
    return balanceLabel_->text();
}
QList<QStringList> ClientDetailScreen::creditHistoryRows() const {
    return historyTable_->rows();
}

void ClientDetailScreen::addCredit(const QString& amount, const QString& notes) {
    changeCredit(true, amount, notes);
}
void ClientDetailScreen::removeCredit(const QString& amount, const QString& notes) {
    changeCredit(false, amount, notes);
}

void ClientDetailScreen::changeCredit(bool adding, const QString& amount, const QString& notes) {
    const QString title = adding ? "Failed to add credit" : "Failed to remove credit";
    const auto value = Money::parse(amount);
    if (!value || value->cents() <= 0)
        return app_.notices->notify(title, "Enter an amount above zero, such as 150,50 or 1 234,50.",
                                    Notices::Variant::Destructive);
    auto op = adding ? client_ops::addClientCredits : client_ops::removeClientCredits;
    op(*app_.service, portfolioId(), id_, *value, notes, this, [this, adding, title](const Reply& r) {
        // On failure the form and figures stay as they were, and the reason is shown.
        if (!r) return app_.notices->notify(title, r.error, Notices::Variant::Destructive);
        creditAmount_->clear();
        creditNotes_->clear();
        loadCredits();
        app_.notices->notify(adding ? "Credit added" : "Credit removed",
                             "Client credits updated successfully");
    });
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

void ClientDetailScreen::showDebug() {
    if (!debugLabel_) return;
    debugLabel_->setText(debugText());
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
