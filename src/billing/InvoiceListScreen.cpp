#include "InvoiceListScreen.h"

#include "BankingDetailsDialog.h"
#include "StatementRunDialog.h"

#include "InvoiceCharts.h"
#include "InvoiceDeleteDialog.h"
#include "InvoiceRules.h"
#include "Money.h"
#include "clients/ClientDialog.h"
#include "clients/ClientRules.h"
#include "core/Formats.h"
#include "nav/Router.h"
#include "service/InvoiceOperations.h"
#include "session/AuthSession.h"
#include "ui/Appearance.h"
#include "ui/FlowLayout.h"
#include "ui/FormParts.h"
#include "ui/RecordListView.h"
#include "ui/StatusBanners.h"
#include "ui/WheelGuard.h"

#include <QComboBox>
#include <QDateTime>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// "Dec 15, 2026", as the list shows dates; "" when unreadable.
QWidget* helpCard(QWidget* parent, const std::function<void()>& create, const std::function<void()>& close) {
    QFrame* card = form::card();
    card->setParent(parent);
    card->setObjectName("invoiceHelp");
    auto* v = new QVBoxLayout(card);
    v->setContentsMargins(20, 16, 20, 16);
    auto* top = new QHBoxLayout;
    top->addWidget(form::text("Getting Started Guide", "cardTitle"), 1);
    auto* x = new QPushButton("Close");
    x->setProperty("kind", "ghost");
    QObject::connect(x, &QPushButton::clicked, card, close);
    top->addWidget(x);
    v->addLayout(top);
    v->addWidget(form::text("Learn how to create and manage invoices on Norvy", "muted"));
    v->addWidget(form::text("Duration: 4:12 • Step-by-step tutorial", "muted"));
    v->addWidget(form::text("What You'll Learn", "fieldLabel"));
    for (const char* point :
         {"Create professional invoices with line items and taxes", "Send invoices to clients via email",
          "Track payment status and manage due dates", "Accept online payments from your clients"})
        v->addWidget(form::text(QStringLiteral("• %1").arg(point)));
    auto* lead = form::text({});
    lead->setObjectName("helpLead");
    v->addWidget(lead);
    auto* go = form::primary("Create Your First Invoice");
    go->setObjectName("helpCreate");
    QObject::connect(go, &QPushButton::clicked, card, create);
    v->addWidget(go, 0, Qt::AlignLeft);
    return card;
}
} // namespace

InvoiceListScreen::InvoiceListScreen(const ScreenArgs& args) : app_(args.app) {
    setObjectName("invoiceListScreen");
    auto* v = form::scrollPage(this);

    auto* top = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->addWidget(form::heading("Billing & Invoicing"));
    titles->addWidget(form::line("Manage invoices, payments, and billing cycles"));
    top->addLayout(titles, 1);
    auto* actions = new FlowLayout;
    auto* createClient = new QPushButton("Create Client");
    auto* taxRates = new QPushButton("Tax Rates");
    auto* guide = new QPushButton("How-to Guide");
    auto* online = new QPushButton("Accept Online Payments");
    auto* banking = new QPushButton("Banking Details");
    banking->setObjectName("bankingDetails");
    auto* statements = new QPushButton("Send statements");
    statements->setObjectName("sendStatements");
    auto* create = form::primary("Create Invoice");
    QWidget* actionBox = new QWidget;
    actionBox->setLayout(actions);
    for (QPushButton* b : {createClient, taxRates, banking, statements, guide, online, create})
        actions->addWidget(b);
    top->addWidget(actionBox, 1);
    v->addLayout(top);
    connect(create, &QPushButton::clicked, this, [this] { app_.router->navigate("/create-invoice"); });
    connect(taxRates, &QPushButton::clicked, this, [this] { app_.router->navigate("/billing/tax"); });
    connect(online, &QPushButton::clicked, this,
            [this] { app_.router->navigate("/settings/payment-gateways"); });
    connect(banking, &QPushButton::clicked, this, [this] {
        auto* dialog = new BankingDetailsDialog(app_, this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        connect(dialog, &BankingDetailsDialog::saved, this,
                [this] { banners_->setSuccess("Banking details saved"); });
        dialog->open();
    });
    connect(statements, &QPushButton::clicked, this, [this] {
        auto* dialog = new StatementRunDialog(app_, this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
    });
    connect(createClient, &QPushButton::clicked, this, [this] {
        auto* dialog = new NewClientDialog(app_, this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
    });

    banners_ = new StatusBanners;
    v->addWidget(banners_);
    const QString success = args.location.state.value("success").toString();
    const QString warning = args.location.state.value("warning").toString();
    if (!success.isEmpty() || !warning.isEmpty()) {
        success.isEmpty() ? banners_->setWarning(warning) : banners_->setSuccess(success);
        // shown once: the history entry forgets it
        app_.router->forgetState();
    }

    help_ = helpCard(
        this, [this] { app_.router->navigate("/create-invoice"); }, [this] { help_->hide(); });
    help_->hide();
    v->addWidget(help_);
    connect(guide, &QPushButton::clicked, this, [this] { help_->setVisible(!help_->isVisible()); });

    cardGrid_ = new QGridLayout;
    cardGrid_->setSpacing(16);
    for (const auto& [name, note] : QList<QPair<QString, QString>>{{"Total Revenue", "All time"},
                                                                   {"Paid Amount", "This month"},
                                                                   {"Outstanding", "Pending"},
                                                                   {"Overdue", "Urgent"}}) {
        QFrame* card = form::card();
        auto* cv = new QVBoxLayout(card);
        cv->setContentsMargins(18, 14, 18, 14);
        cv->addWidget(form::text(name, "muted"));
        QLabel* value = form::text("…", "statNumber");
        value->setObjectName("statNumber");
        figures_.insert(name, value);
        cv->addWidget(value);
        cv->addWidget(form::text(note, "muted"));
        cardGrid_->addWidget(card, 0, int(cards_.size()));
        cards_ << card;
    }
    v->addLayout(cardGrid_);

    charts_ = new InvoiceCharts(*app_.appearance);
    v->addWidget(charts_);

    QFrame* listCard = form::card();
    auto* lv = new QVBoxLayout(listCard);
    lv->setContentsMargins(20, 14, 20, 14);
    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(form::text("Recent Invoices", "cardTitle"), 1);
    search_ = form::input("Search invoices...", "invoiceSearch");
    search_->setMinimumWidth(240);
    status_ = new QComboBox;
    status_->setObjectName("invoiceStatusFilter");
    status_->addItem("All statuses", QString());
    for (const auto& [value, label] : invoice_rules::statuses())
        status_->addItem(label, value);
    auto* exportButton = new QPushButton("Export"); // no action yet: nothing to export to
    exportButton->setEnabled(false);
    filterRow->addWidget(search_);
    filterRow->addWidget(status_);
    filterRow->addWidget(exportButton);
    wheel_guard::install(status_);
    lv->addLayout(filterRow);
    debounce_ = new QTimer(this);
    debounce_->setSingleShot(true);
    debounce_->setInterval(300);
    connect(search_, &QLineEdit::textChanged, debounce_, qOverload<>(&QTimer::start));
    connect(debounce_, &QTimer::timeout, this, [this] { loadPage(1); });
    connect(status_, &QComboBox::currentIndexChanged, this, [this] { loadPage(1); });

    list_ = new RecordListView(columns());
    list_->setObjectName("invoiceTable");
    list_->setNumberedPages(true);
    list_->setFailureText("Failed to fetch invoices");
    list_->setPagerText([](int, int, qint64) { return QString(); }); // the line beside says it all
    list_->setSource(
        [this](int page, int limit, QObject* context, ReplyCallback done) {
            invoice_ops::getInvoices(*app_.service, app_.session->portfolioId(), page, limit, filters(),
                                     context, std::move(done));
        },
        {"invoices"}, kPerPage);
    list_->onLoaded([this](const Reply&) {
        showing_->setText(invoice_rules::showingText(list_->page(), kPerPage, list_->total()));
        markReady();
    });
    list_->onFailed([this](const QString&) {
        showing_->clear();
        markReady();
    });
    connect(list_, &RecordListView::activated, this, &InvoiceListScreen::open);
    connect(list_, &RecordListView::actionTriggered, this, [this](int action, const QJsonObject& invoice) {
        if (action == 0) return open(invoice);
        askDelete(invoice);
    });
    lv->addWidget(list_);
    showing_ = form::text({}, "muted");
    showing_->setObjectName("invoiceShowing");
    lv->addWidget(showing_);
    v->addWidget(listCard);
    v->addStretch();

    connect(app_.session, &AuthSession::portfolioChanged, this, [this] {
        loadFigures();
        loadPage(1);
    });
    loadFigures();
    loadPage(1);
}

void InvoiceListScreen::resizeEvent(QResizeEvent* event) {
    Screen::resizeEvent(event);
    // four cards in a row, or two by two on a narrow window
    const int across = width() < 980 ? 2 : 4;
    for (int i = 0; i < cards_.size(); ++i)
        cardGrid_->addWidget(cards_[i], i / across, i % across);
    charts_->setNarrow(width() < 980);
}

QString InvoiceListScreen::currency() const {
    return client_rules::portfolioCurrency(app_.session->portfolio());
}

QString InvoiceListScreen::money(const QJsonValue& amount) const {
    return Money::fromJsonOrZero(amount).display(currency());
}

QString InvoiceListScreen::figure(const QString& card) const {
    return figures_.contains(card) ? figures_.value(card)->text() : QString();
}

QUrlQuery InvoiceListScreen::filters() const {
    QUrlQuery q;
    if (!search_->text().trimmed().isEmpty()) q.addQueryItem("search", search_->text().trimmed());
    if (!status_->currentData().toString().isEmpty())
        q.addQueryItem("status", status_->currentData().toString());
    return q;
}

void InvoiceListScreen::loadFigures() {
    const qint64 pid = app_.session->portfolioId();
    if (pid <= 0) return;
    for (QLabel* l : figures_)
        l->setText("…");
    invoice_ops::getInvoiceSummary(*app_.service, pid, this, [this](const Reply& r) {
        if (!r) {
            for (QLabel* l : figures_)
                l->setText("—"); // never a made-up zero
            return;
        }
        const QJsonObject& s = r.payload;
        const QJsonObject f = s.value("figures").toObject();
        figures_["Total Revenue"]->setText(money(f.value("total_revenue")));
        figures_["Paid Amount"]->setText(money(f.value("paid_this_month")));
        figures_["Outstanding"]->setText(money(f.value("outstanding")));
        figures_["Overdue"]->setText(money(f.value("overdue")));
        charts_->show(s, currency());
        const bool none = s.value("invoice_count").toInteger() == 0;
        if (none) help_->show();
        help_->findChild<QLabel*>("helpLead")
            ->setText(
                none ? "Ready to get started? Create your first invoice and start billing your clients today!"
                     : "Need help? Watch this tutorial to learn the best way to create and manage your "
                       "invoices.");
        help_->findChild<QPushButton*>("helpCreate")
            ->setText(none ? "Create Your First Invoice" : "Create New Invoice");
    });
}

void InvoiceListScreen::loadPage(int page) {
    if (app_.session->portfolioId() <= 0) return markReady();
    list_->setCurrency(currency());
    list_->setEmptyText(filters().isEmpty() ? "No invoices found. Click \"Create Invoice\" to get started."
                                            : "No invoices found matching your search.");
    list_->goToPage(page);
}

void InvoiceListScreen::open(const QJsonObject& invoice) {
    app_.router->navigate(QStringLiteral("/invoice/%1").arg(invoice.value("id").toInteger()));
}

QList<RecordColumn> InvoiceListScreen::columns() {
    const auto date = [](const QString& field) {
        return [field](const QJsonObject& inv) {
            const QString shown = formats::shortDate(inv.value(field).toString());
            return shown.isEmpty() ? QStringLiteral("—") : shown;
        };
    };
    RecordColumn actions = RecordColumn::of({}, {}, 110).as(RecordColumn::Actions);
    actions.actions = {"document", "x"};
    actions.actionTips = {"View", "Delete"};
    return {RecordColumn::of("Invoice #", "invoice_number", 120).emphasised(),
            RecordColumn::computed("Client",
                                   [](const QJsonObject& inv) {
                                       const QString company = inv.value("client_company").toString();
                                       return inv.value("client_name").toString() +
                                              (company.isEmpty() ? QString() : " (" + company + ")");
                                   }),
            RecordColumn::computed(
                "Status",
                [](const QJsonObject& inv) {
                    return invoice_rules::statusLabel(invoice_rules::shownStatus(inv));
                },
                100)
                .toned([](const QJsonObject& inv) {
                    return invoice_rules::statusTone(invoice_rules::shownStatus(inv));
                }),
            RecordColumn::computed(
                "Issue Date",
                [](const QJsonObject& inv) {
                    const QString issued = inv.value("issue_date").toString();
                    return formats::shortDate(issued.isEmpty() ? inv.value("created_at").toString() : issued);
                },
                110),
            RecordColumn::computed("Due Date", date("due_date"), 110),
            RecordColumn::of("Amount", "total_amount", 130).as(RecordColumn::Money),
            RecordColumn::computed(
                "Balance Due",
                [](const QJsonObject& inv) {
                    return invoice_rules::balanceDue(inv).display(inv.value("currency").toString());
                },
                130),
            RecordColumn::computed("Paid", date("paid_at"), 110),
            actions};
}

const QJsonArray& InvoiceListScreen::rows() const {
    return list_->records();
}

qint64 InvoiceListScreen::total() const {
    return list_->total();
}

int InvoiceListScreen::page() const {
    return list_->page();
}

QDialog* InvoiceListScreen::askDelete(const QJsonObject& invoice) {
    const qint64 pid = app_.session->portfolioId();
    auto* dialog = new InvoiceDeleteDialog(invoice.value("invoice_number").toString(), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &InvoiceDeleteDialog::confirmed, this,
            [this, dialog, pid, id = invoice.value("id").toInteger()] {
                invoice_ops::deleteInvoice(*app_.service, pid, id, dialog, [this, dialog](const Reply& r) {
                    const QString failure = invoice_rules::failureText(r, "Failed to delete invoice");
                    if (!failure.isEmpty()) return dialog->fail(failure);
                    dialog->accept();
                    banners_->setSuccess("Invoice deleted successfully");
                    loadFigures();
                    loadPage(rows().size() == 1 && page() > 1 ? page() - 1 : page());
                });
            });
    dialog->open();
    return dialog;
}
