#include "ClientListScreen.h"

#include "Dates.h"
#include "Rules.h"

#include "ClientDialog.h"
#include "ClientRules.h"
#include "Money.h"
#include "nav/Router.h"
#include "service/ClientOperations.h"
#include "session/AuthSession.h"
#include "ui/Appearance.h"
#include "ui/ConfirmDialog.h"
#include "ui/FlowLayout.h"
#include "ui/FormParts.h"
#include "ui/Icons.h"
#include "ui/RecordListView.h"
#include "ui/StatCard.h"
#include "ui/StatusBanners.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {
const QString kTutorialUrl = "https://norvy.co.za/guides/add-customers";

QString usDate(const QJsonObject& c) {
    QString text = c.value("created_at").toString();
    if (text.contains(' ') && !text.contains('T')) text.replace(text.indexOf(' '), 1, 'T');
    QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!t.isValid()) t = QDateTime::fromString(text, Qt::ISODate);
    if (!t.isValid()) return "—";
    return dates::shown(t.toLocalTime().date());
}

QList<RecordColumn> columns() {
    return {
        RecordColumn::computed(
            "Name",
            [](const QJsonObject& c) {
                return (c.value("first_name").toString() + ' ' + c.value("last_name").toString()).trimmed();
            },
            190)
            .emphasised()
            .sortedBy("first_name ASC"),
        RecordColumn::computed("Company",
                               [](const QJsonObject& c) {
                                   const QString company =
                                       c.value("company").toString(c.value("company_name").toString());
                                   return company.isEmpty() ? QStringLiteral("—") : company;
                               }),
        RecordColumn::of("Email", "email"),
        RecordColumn::computed(
            "Phone", [](const QJsonObject& c) { return rules::shownPhone(c.value("phone").toString()); },
            135),
        RecordColumn::computed(
            "Status",
            [](const QJsonObject& c) {
                return c.value("is_active").toBool() ? QStringLiteral("Active") : QStringLiteral("Inactive");
            },
            96)
            .toned([](const QJsonObject& c) {
                return c.value("is_active").toBool() ? QStringLiteral("good") : QStringLiteral("muted");
            }),
        RecordColumn::computed("Created", usDate, 112).sortedBy("created_at DESC"),
        [] {
            RecordColumn a = RecordColumn::of("Actions", {}, 112).as(RecordColumn::Actions);
            a.actions = {"user", "document", "x"};
            a.actionTips = {"View Details", "Edit Customer", "Delete Customer"};
            return a;
        }()};
}
} // namespace

ClientListScreen::ClientListScreen(const ScreenArgs& args) : app_(args.app) {
    setObjectName("clientListScreen");
    auto* v = form::scrollPage(this);

    auto* top = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->addWidget(form::heading("Customer Management"));
    subtitle_ = form::line({});
    titles->addWidget(subtitle_);
    top->addLayout(titles, 1);
    auto* guide = new QPushButton(" How-to Guide");
    guide->setIcon(icons::icon("help", app_.appearance->colour("text")));
    auto* add = form::primary(" Add Customer");
    add->setObjectName("addCustomer");
    add->setIcon(icons::icon("plus", app_.appearance->colour("onPrimary")));
    connect(add, &QPushButton::clicked, this, &ClientListScreen::openCreate);
    top->addWidget(guide, 0, Qt::AlignTop);
    top->addWidget(add, 0, Qt::AlignTop);
    v->addLayout(top);
    banners_ = new StatusBanners;
    v->addWidget(banners_);
    v->addWidget(buildHelp());
    connect(guide, &QPushButton::clicked, help_, [this] { help_->setVisible(!help_->isVisible()); });

    auto* figures = new QGridLayout;
    figures->setSpacing(16);
    int column = 0;
    for (const char* name : {"Total", "Active", "Outstanding", "Billed"}) {
        auto* card = new StatCard(name);
        figures_.insert(name, card);
        figures->addWidget(card, 0, column++);
    }
    v->addLayout(figures);
    overviewCards_ = new QWidget;
    overviewCards_->hide();
    v->addWidget(overviewCards_);
    v->addWidget(buildFilters());

    list_ = new RecordListView(columns());
    list_->table()->setObjectName("clientTable");
    list_->model()->setEmphasisColour(app_.appearance->colour("primary"));
    list_->setCurrency(client_rules::portfolioCurrency(app_.session->portfolio()));
    list_->setEmptyText("No customers match your search");
    list_->setSource(
        [this](int page, int limit, QObject* ctx, ReplyCallback done) {
            lastQuery_ = query();
            QUrlQuery q = lastQuery_;
            q.addQueryItem("page", QString::number(page));
            q.addQueryItem("limit", QString::number(limit));
            client_ops::getClients(*app_.service, app_.session->portfolioId(), q, ctx, std::move(done));
        },
        {"clients", "customers"}, 20);
    list_->onLoaded([this](const Reply&) {
        showHelp(list_->total());
        markReady();
    });
    list_->onFailed([this](const QString& error) {
        banners_->setError(error);
        subtitle_->clear();
        markReady();
    });
    connect(list_, &RecordListView::activated, this, [this](const QJsonObject& c) {
        app_.router->navigate(QStringLiteral("/clients/%1").arg(c.value("id").toInteger()));
    });
    connect(list_, &RecordListView::sortRequested, this,
            [this](const QString& key) { sort_->setCurrentIndex(std::max(0, sort_->findData(key))); });
    connect(list_, &RecordListView::actionTriggered, this, [this](int action, const QJsonObject& c) {
        if (action == 0)
            return app_.router->navigate(QStringLiteral("/clients/%1").arg(c.value("id").toInteger()));
        if (action == 2) return askDelete(c);
        auto* dialog = new ClientEditDialog(app_, c, this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        connect(dialog, &ClientDialog::updated, list_, &RecordListView::reload);
        dialog->open();
    });
    v->addWidget(list_);
    v->addStretch();

    connect(app_.session, &AuthSession::portfolioChanged, this, &ClientListScreen::reloadAll);
    reloadAll();
}

QWidget* ClientListScreen::buildHelp() {
    help_ = form::card();
    auto* hv = new QVBoxLayout(help_);
    hv->setContentsMargins(24, 20, 24, 20);
    auto* helpTop = new QHBoxLayout;
    helpTop->addWidget(form::text("Getting Started Guide", "cardTitle"), 1);
    auto* closeHelp = new QPushButton("✕");
    closeHelp->setProperty("kind", "ghost");
    closeHelp->setToolTip("Close");
    connect(closeHelp, &QPushButton::clicked, help_, &QWidget::hide);
    helpTop->addWidget(closeHelp);
    hv->addLayout(helpTop);
    hv->addWidget(form::text("Learn how to add and manage customers on Norvy", "muted"));
    auto* video = new QPushButton(" Watch the tutorial");
    video->setProperty("kind", "link");
    video->setIcon(icons::icon("play", app_.appearance->colour("primary")));
    connect(video, &QPushButton::clicked, this, [] { QDesktopServices::openUrl(QUrl(kTutorialUrl)); });
    hv->addWidget(video, 0, Qt::AlignLeft);
    hv->addWidget(form::text("Duration: 3:45 • Step-by-step tutorial", "muted"));
    hv->addWidget(form::text("What You'll Learn", "fieldLabel"));
    for (const char* point :
         {"Add new customers with complete contact information",
          "Manage customer status and track engagement", "Organize your customer database effectively",
          "Best practices for customer relationship management"})
        hv->addWidget(form::text(QStringLiteral("✓  %1").arg(point)));
    helpLine_ = form::text({});
    helpLine_->setObjectName("helpLine");
    hv->addWidget(helpLine_);
    helpAdd_ = form::primary("Add New Customer");
    helpAdd_->setObjectName("helpAdd");
    connect(helpAdd_, &QPushButton::clicked, this, &ClientListScreen::openCreate);
    hv->addWidget(helpAdd_, 0, Qt::AlignLeft);
    help_->hide();
    return help_;
}

QWidget* ClientListScreen::buildFilters() {
    auto* filterBox = form::card();
    auto* fl = new FlowLayout(filterBox, 10);
    fl->setContentsMargins(16, 12, 16, 12);
    search_ = form::input("Search customers…", "search");
    search_->setMinimumWidth(240);
    search_->addAction(icons::icon("search", app_.appearance->colour("muted")), QLineEdit::LeadingPosition);
    fl->addWidget(search_);
    auto* statusGroup = new QButtonGroup(this);
    for (const auto& [text, value] :
         QList<QPair<QString, QString>>{{"All", ""}, {"Active", "active"}, {"Inactive", "inactive"}}) {
        auto* b = new QPushButton(text);
        b->setObjectName("status-" + (value.isEmpty() ? QString("all") : value));
        b->setCheckable(true);
        b->setChecked(value.isEmpty());
        b->setMinimumHeight(38);
        statusGroup->addButton(b);
        connect(b, &QPushButton::clicked, this, [this, value] {
            status_ = value;
            list_->restart();
        });
        fl->addWidget(b);
    }
    country_ = form::input("Country", "country");
    country_->setFixedWidth(140);
    terms_ = form::input("Payment terms", "paymentTerms");
    terms_->setFixedWidth(130);
    connect(terms_, &QLineEdit::textEdited, this, [this](const QString& t) {
        QString digits;
        for (const QChar c : t)
            if (c.isDigit() && c.unicode() < 128) digits += c;
        if (digits != t) terms_->setText(digits);
    });
    sort_ = new QComboBox;
    sort_->setObjectName("sort");
    sort_->setMinimumHeight(38);
    for (const auto& [value, text] : QList<QPair<QString, QString>>{{"created_at DESC", "Newest"},
                                                                    {"created_at ASC", "Oldest"},
                                                                    {"total_billed DESC", "Top Billed"},
                                                                    {"first_name ASC", "Name A-Z"}})
        sort_->addItem(text, value);
    rfm_ = new QCheckBox("RFM");
    rfm_->setObjectName("rfm");
    rfm_->setMinimumHeight(38);
    for (QWidget* w : std::initializer_list<QWidget*>{country_, terms_, sort_, rfm_})
        fl->addWidget(w);
    debounce_ = new QTimer(this);
    debounce_->setSingleShot(true);
    debounce_->setInterval(350);
    const auto restart = [this] { list_->restart(); };
    connect(debounce_, &QTimer::timeout, this, restart);
    connect(search_, &QLineEdit::textChanged, debounce_, qOverload<>(&QTimer::start));
    connect(country_, &QLineEdit::textChanged, this, restart);
    connect(terms_, &QLineEdit::textChanged, this, restart);
    connect(sort_, &QComboBox::currentIndexChanged, this, restart);
    connect(rfm_, &QCheckBox::toggled, this, restart);
    return filterBox;
}

const QJsonArray& ClientListScreen::rows() const {
    return list_->records();
}

QString ClientListScreen::money(const QJsonValue& value) const {
    return Money::fromJsonOrZero(value).display(client_rules::portfolioCurrency(app_.session->portfolio()));
}

QString ClientListScreen::figure(const QString& name) const {
    return figures_.contains(name) ? figures_.value(name)->value() : QString();
}

QUrlQuery ClientListScreen::query() const {
    QUrlQuery q;
    auto add = [&q](const QString& key, const QString& value) {
        q.addQueryItem(key, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    };
    if (!search_->text().trimmed().isEmpty()) add("search", search_->text().trimmed());
    if (!status_.isEmpty()) add("status", status_);
    if (!country_->text().trimmed().isEmpty()) add("country", country_->text().trimmed());
    if (!terms_->text().isEmpty()) add("payment_terms", QString::number(terms_->text().toLongLong()));
    add("sort", sort_->currentData().toString());
    add("include_rfm", rfm_->isChecked() ? "true" : "false");
    return q;
}

void ClientListScreen::reloadAll() {
    if (app_.session->portfolioId() <= 0) return markReady();
    list_->setCurrency(client_rules::portfolioCurrency(app_.session->portfolio()));
    loadOverview();
    list_->restart();
}

void ClientListScreen::loadOverview() {
    for (StatCard* card : figures_)
        card->setLoading();
    client_ops::getClientsOverview(*app_.service, app_.session->portfolioId(), this, [this](const Reply& r) {
        overview_ = r ? r.payload : QJsonObject{};
        showOverview(bool(r));
    });
}

void ClientListScreen::showOverview(bool loaded) {
    if (!loaded) { // an honest "—", never zeros
        for (StatCard* card : figures_)
            card->setUnavailable();
        subtitle_->clear();
        overviewCards_->hide();
        return;
    }
    const qint64 total = overview_.value("totals").toObject().value("clients").toInteger();
    const qint64 active = overview_.value("statuses").toObject().value("active").toInteger();
    figures_["Total"]->setValue(QString::number(total));
    figures_["Active"]->setValue(QString::number(active));
    const QJsonObject fin = overview_.value("financials").toObject();
    figures_["Outstanding"]->setValue(money(fin.value("outstanding_total")));
    figures_["Billed"]->setValue(money(fin.value("billed_total")));
    subtitle_->setText(
        QStringLiteral("%1 customer%2 • %3 active").arg(total).arg(total == 1 ? "" : "s").arg(active));

    delete overviewCards_->layout();
    for (QWidget* w : overviewCards_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        w->deleteLater();
    overviewCards_->show();
    auto* row = new QHBoxLayout(overviewCards_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    QFrame* aging = form::card();
    auto* av = new QVBoxLayout(aging);
    av->setContentsMargins(20, 14, 20, 14);
    av->addWidget(form::text("Aging", "cardTitle"));
    const QJsonObject buckets = overview_.value("aging").toObject();
    if (buckets.isEmpty()) av->addWidget(form::text("No aging data", "muted"));
    for (const char* bucket : {"0-30 days", "31-60 days", "61-90 days", "90+ days"}) {
        if (!buckets.contains(bucket)) continue;
        auto* line = new QHBoxLayout;
        line->addWidget(form::text(bucket, "muted"));
        line->addStretch();
        line->addWidget(form::text(money(buckets.value(bucket))));
        av->addLayout(line);
    }
    av->addStretch();
    row->addWidget(aging, 1);
    QFrame* top = form::card();
    auto* tv = new QVBoxLayout(top);
    tv->setContentsMargins(20, 14, 20, 14);
    tv->addWidget(form::text("Top Customers", "cardTitle"));
    const QJsonObject topHolder = overview_.value("top").toObject();
    QJsonArray best = topHolder.value("clients").toArray();
    if (best.isEmpty()) best = topHolder.value("revenue").toArray();
    if (best.isEmpty()) best = topHolder.value("outstanding").toArray();
    if (best.isEmpty()) tv->addWidget(form::text("No top customers data", "muted"));
    auto* grid = new QGridLayout;
    for (int i = 0; i < std::min<qsizetype>(5, best.size()); ++i) {
        if (i == 0) {
            grid->addWidget(form::text("Customer", "fieldLabel"), 0, 0);
            grid->addWidget(form::text("Billed", "fieldLabel"), 0, 1);
            grid->addWidget(form::text("Outstanding", "fieldLabel"), 0, 2);
        }
        const QJsonObject t = best.at(i).toObject();
        QString name = t.value("name").toString();
        if (name.isEmpty())
            name = (t.value("first_name").toString() + ' ' + t.value("last_name").toString()).trimmed();
        if (name.isEmpty()) name = t.value("company").toString(t.value("client_name").toString("Client"));
        auto* who = form::text(name);
        who->setTextFormat(Qt::PlainText);
        grid->addWidget(who, i + 1, 0);
        grid->addWidget(form::text(money(t.contains("billed") ? t.value("billed") : t.value("revenue"))),
                        i + 1, 1);
        grid->addWidget(form::text(money(t.value("outstanding"))), i + 1, 2);
    }
    tv->addLayout(grid);
    tv->addStretch();
    row->addWidget(top, 1);
}

void ClientListScreen::showHelp(qint64 total) {
    // The first-use guide only when the portfolio truly has no customers (not on a failed load, not under a
    // filter).
    const bool filtered = lastQuery_.hasQueryItem("search") || lastQuery_.hasQueryItem("status") ||
                          lastQuery_.hasQueryItem("country") || lastQuery_.hasQueryItem("payment_terms");
    if (total == 0 && !filtered) {
        help_->show();
        helpLine_->setText("<b>Ready to get started?</b> Add your first customer and start building your "
                           "client portfolio today!");
        helpAdd_->setText("Add Your First Customer");
        list_->setEmptyText("No customers yet", "Customers you add appear here.");
    } else {
        helpLine_->setText(
            "<b>Need help?</b> Watch this tutorial to learn the best way to add and manage your customers.");
        helpAdd_->setText("Add New Customer");
        list_->setEmptyText("No customers match your search");
    }
}

NewClientDialog* ClientListScreen::openCreate() {
    auto* dialog = new NewClientDialog(app_, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &ClientDialog::created, this, &ClientListScreen::reloadAll);
    dialog->open();
    return dialog;
}

void ClientListScreen::askDelete(const QJsonObject& client) {
    const QString name =
        (client.value("first_name").toString() + ' ' + client.value("last_name").toString()).trimmed();
    auto* dialog = ConfirmDialog::ask(
        this, "Delete Customer", QStringLiteral("Are you sure you want to delete %1?").arg(name),
        "Delete Customer",
        [this, id = client.value("id").toInteger()](ConfirmDialog::Done done) { deleteClient(id, done); });
    dialog->setBusyText("Deleting...");
    const QString company = client.value("company").toString(client.value("company_name").toString());
    if (!company.isEmpty()) dialog->addNote("Company: " + company);
    dialog->addNote("⚠️ Note: Customers with existing invoices cannot be deleted.");
}

void ClientListScreen::deleteClient(qint64 id, const std::function<void(const QString&)>& answered) {
    client_ops::deleteClient(*app_.service, app_.session->portfolioId(), id, this,
                             [this, answered](const Reply& r) {
                                 if (answered) answered(r ? QString() : r.error);
                                 if (!r) return banners_->setError(r.error);
                                 banners_->setSuccess("Customer deleted successfully");
                                 reloadAll();
                             });
}
