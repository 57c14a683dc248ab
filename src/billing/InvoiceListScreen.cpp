#include "InvoiceListScreen.h"

#include "InvoiceCharts.h"
#include "InvoiceDeleteDialog.h"
#include "InvoiceRules.h"
#include "Money.h"
#include "clients/ClientDialog.h"
#include "clients/ClientRules.h"
#include "core/Formats.h"
#include "nav/Router.h"
#include "service/Envelope.h"
#include "service/InvoiceOperations.h"
#include "session/AuthSession.h"
#include "ui/Appearance.h"
#include "ui/FlowLayout.h"
#include "ui/FormParts.h"
#include "ui/StatusBanners.h"
#include "ui/TableDelegates.h"

#include <QComboBox>
#include <QCursor>
#include <QDateTime>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
enum Column { Number, Client, Status, Issued, Due, Amount, Paid, Actions };

// "Dec 15, 2026", as the list shows dates; "" when unreadable.
QString usDate(const QString& raw) {
    QDateTime t = QDateTime::fromString(raw, Qt::ISODateWithMs);
    QDate d = t.isValid() ? t.toLocalTime().date() : QDate::fromString(raw.left(10), "yyyy-MM-dd");
    return d.isValid() ? QLocale(QLocale::English, QLocale::UnitedStates).toString(d, "MMM d, yyyy")
                       : QString();
}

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
    auto* create = form::primary("Create Invoice");
    QWidget* actionBox = new QWidget;
    actionBox->setLayout(actions);
    for (QPushButton* b : {createClient, taxRates, guide, online, create})
        actions->addWidget(b);
    top->addWidget(actionBox, 1);
    v->addLayout(top);
    connect(create, &QPushButton::clicked, this, [this] { app_.router->navigate("/create-invoice"); });
    connect(taxRates, &QPushButton::clicked, this, [this] { app_.router->navigate("/billing/tax"); });
    connect(online, &QPushButton::clicked, this,
            [this] { app_.router->navigate("/settings/payment-gateways"); });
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
    lv->addLayout(filterRow);
    debounce_ = new QTimer(this);
    debounce_->setSingleShot(true);
    debounce_->setInterval(300);
    connect(search_, &QLineEdit::textChanged, debounce_, qOverload<>(&QTimer::start));
    connect(debounce_, &QTimer::timeout, this, [this] { loadPage(1); });
    connect(status_, &QComboBox::currentIndexChanged, this, [this] { loadPage(1); });

    table_ = new QTableWidget(0, 8);
    table_->setObjectName("invoiceTable");
    table_->setHorizontalHeaderLabels(
        {"Invoice #", "Client", "Status", "Issue Date", "Due Date", "Amount", "Paid", ""});
    table_->verticalHeader()->hide();
    table_->setShowGrid(false);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setFocusPolicy(Qt::NoFocus);
    table_->setWordWrap(false);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    for (const auto& [column, width] : QList<QPair<int, int>>{{Number, 120},
                                                              {Status, 100},
                                                              {Issued, 110},
                                                              {Due, 110},
                                                              {Amount, 130},
                                                              {Paid, 110},
                                                              {Actions, 130}})
        table_->setColumnWidth(column, width);
    table_->horizontalHeader()->setSectionResizeMode(Client, QHeaderView::Stretch);
    table_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table_->verticalHeader()->setDefaultSectionSize(46);
    table_->setItemDelegateForColumn(Status, new BadgeDelegate(table_));
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table_->setFixedHeight(table_->horizontalHeader()->sizeHint().height() + kPerPage * 46 + 4);
    connect(table_, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (row < 0 || row >= rows_.size()) return;
        const QJsonObject invoice = rows_.at(row).toObject();
        if (column == Actions) {
            const int x = table_->viewport()->mapFromGlobal(QCursor::pos()).x() -
                          table_->columnViewportPosition(Actions);
            if (x > 60) {
                askDelete(invoice);
                return;
            }
        }
        app_.router->navigate(QStringLiteral("/invoice/%1").arg(invoice.value("id").toInteger()));
    });
    lv->addWidget(table_);
    empty_ = form::text({}, "muted");
    empty_->setAlignment(Qt::AlignCenter);
    lv->addWidget(empty_);
    auto* foot = new QHBoxLayout;
    showing_ = form::text({}, "muted");
    showing_->setObjectName("invoiceShowing");
    foot->addWidget(showing_, 1);
    pager_ = new QHBoxLayout;
    foot->addLayout(pager_);
    lv->addLayout(foot);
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
    const qint64 pid = app_.session->portfolioId();
    if (pid <= 0) return markReady();
    page_ = page;
    const int load = ++loads_;
    invoice_ops::getInvoices(
        *app_.service, pid, page, kPerPage, filters(), this, [this, load](const Reply& r) {
            if (load != loads_) return; // a newer filter's answer is on its way
            rows_ = {};
            total_ = 0;
            if (!r)
                banners_->setFailure(r.errorOr("Failed to fetch invoices"));
            else {
                rows_ = r.list({"invoices"});
                total_ = r.payload.value("pagination").toObject().value("total").toInteger(rows_.size());
            }
            showRows();
            showPager();
            markReady();
        });
}

void InvoiceListScreen::showRows() {
    table_->setRowCount(int(rows_.size()));
    const QColor muted = app_.appearance->colour("muted");
    for (int row = 0; row < rows_.size(); ++row) {
        const QJsonObject inv = rows_.at(row).toObject();
        const QString company = inv.value("client_company").toString();
        const QString client =
            inv.value("client_name").toString() + (company.isEmpty() ? QString() : " (" + company + ")");
        const QString shown = invoice_rules::shownStatus(inv);
        const QString issued = inv.value("issue_date").toString().isEmpty()
                                   ? inv.value("created_at").toString()
                                   : inv.value("issue_date").toString();
        const QString paid = usDate(inv.value("paid_at").toString());
        const QStringList cells = {inv.value("invoice_number").toString(),
                                   client,
                                   invoice_rules::statusLabel(shown),
                                   usDate(issued),
                                   usDate(inv.value("due_date").toString()),
                                   money(inv.value("total_amount")),
                                   paid.isEmpty() ? "—" : paid,
                                   "View    Delete"};
        for (int c = 0; c < cells.size(); ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (c == Status) item->setData(Qt::UserRole, invoice_rules::statusTone(shown));
            if (c == Number || c == Actions) item->setForeground(app_.appearance->colour("primary"));
            if (c == Paid && paid.isEmpty()) item->setForeground(muted);
            if (c == Amount) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table_->setItem(row, c, item);
        }
    }
    const bool searching = !filters().isEmpty();
    empty_->setVisible(rows_.isEmpty());
    empty_->setText(searching ? "No invoices found matching your search."
                              : "No invoices found. Click \"Create Invoice\" to get started.");
    showing_->setText(invoice_rules::showingText(page_, kPerPage, total_));
}

void InvoiceListScreen::showPager() {
    while (QLayoutItem* item = pager_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    const int pages = int(std::max<qint64>(1, (total_ + kPerPage - 1) / kPerPage));
    const auto button = [this](const QString& text, int page, bool enabled, bool current = false) {
        auto* b = new QPushButton(text);
        b->setEnabled(enabled);
        if (current) b->setProperty("kind", "primary");
        connect(b, &QPushButton::clicked, this, [this, page] { loadPage(page); });
        pager_->addWidget(b);
    };
    button("Previous", page_ - 1, page_ > 1);
    // the pages near the current one, never a row of hundreds
    const int from = std::max(1, std::min(page_ - 2, pages - 4)), to = std::min(pages, from + 4);
    for (int p = from; p <= to; ++p)
        button(QString::number(p), p, true, p == page_);
    button("Next", page_ + 1, page_ < pages);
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
                    loadPage(rows_.size() == 1 && page_ > 1 ? page_ - 1 : page_);
                });
            });
    dialog->open();
    return dialog;
}
