#include "ClientListScreen.h"

#include "ClientDialog.h"
#include "ClientRules.h"
#include "app/FlowLayout.h"
#include "app/FormParts.h"
#include "app/Router.h"
#include "app/StatusBanners.h"
#include "app/TableDelegates.h"
#include "core/Formats.h"
#include "frame/Appearance.h"
#include "frame/Icons.h"
#include "identity/AuthSession.h"
#include "service/ClientOperations.h"
#include "service/Envelope.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCursor>
#include <QPainter>
#include <QComboBox>
#include <QDateTime>
#include <QDesktopServices>
#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>

namespace {
enum Column { Name, Company, Email, Phone, Status, Created, Actions };
const QString kTutorialUrl = "https://norvy.co.za/guides/add-customers";



QString usDate(const QString& raw) {
    QString text = raw;
    if (text.contains(' ') && !text.contains('T')) text.replace(text.indexOf(' '), 1, 'T');
    QDateTime t = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!t.isValid()) t = QDateTime::fromString(text, Qt::ISODate);
    if (!t.isValid()) return "—";
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(t.toLocalTime().date(), "MMM d, yyyy");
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

    // help card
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
    for (const char* point : {"Add new customers with complete contact information", "Manage customer status and track engagement",
                              "Organize your customer database effectively", "Best practices for customer relationship management"})
        hv->addWidget(form::text(QStringLiteral("✓  %1").arg(point)));
    auto* helpLine = form::text({});
    helpLine->setObjectName("helpLine");
    hv->addWidget(helpLine);
    auto* helpAdd = form::primary("Add New Customer");
    helpAdd->setObjectName("helpAdd");
    connect(helpAdd, &QPushButton::clicked, this, &ClientListScreen::openCreate);
    hv->addWidget(helpAdd, 0, Qt::AlignLeft);
    help_->hide();
    connect(guide, &QPushButton::clicked, help_, [this] { help_->setVisible(!help_->isVisible()); });
    v->addWidget(help_);

    // figure cards
    auto* figures = new QGridLayout;
    figures->setSpacing(16);
    int column = 0;
    for (const char* name : {"Total", "Active", "Outstanding", "Billed"}) {
        QFrame* f = form::card();
        auto* fv = new QVBoxLayout(f);
        fv->setContentsMargins(20, 14, 20, 14);
        fv->addWidget(form::text(name, "muted"));
        auto* value = form::text("—", "statNumber");
        figures_.insert(name, value);
        fv->addWidget(value);
        figures->addWidget(f, 0, column++);
    }
    v->addLayout(figures);
    overviewCards_ = new QWidget;
    v->addWidget(overviewCards_);

    // filters
    auto* filterBox = form::card();
    auto* fl = new FlowLayout(filterBox, 10);
    fl->setContentsMargins(16, 12, 16, 12);
    search_ = form::input("Search customers…", "search");
    search_->setMinimumWidth(240);
    search_->addAction(icons::icon("search", app_.appearance->colour("muted")), QLineEdit::LeadingPosition);
    fl->addWidget(search_);
    auto* statusGroup = new QButtonGroup(this);
    for (const auto& [text, value] : QList<QPair<QString, QString>>{{"All", ""}, {"Active", "active"}, {"Inactive", "inactive"}}) {
        auto* b = new QPushButton(text);
        b->setObjectName("status-" + (value.isEmpty() ? QString("all") : value));
        b->setCheckable(true);
        b->setChecked(value.isEmpty());
        b->setMinimumHeight(38);
        statusGroup->addButton(b);
        connect(b, &QPushButton::clicked, this, [this, value] {
            status_ = value;
            loadList();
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
    for (const auto& [value, text] : QList<QPair<QString, QString>>{
             {"created_at DESC", "Newest"}, {"created_at ASC", "Oldest"}, {"total_billed DESC", "Top Billed"}, {"first_name ASC", "Name A-Z"}})
        sort_->addItem(text, value);
    rfm_ = new QCheckBox("RFM");
    rfm_->setObjectName("rfm");
    rfm_->setMinimumHeight(38);
    for (QWidget* w : {static_cast<QWidget*>(country_), static_cast<QWidget*>(terms_), static_cast<QWidget*>(sort_),
                       static_cast<QWidget*>(rfm_)})
        fl->addWidget(w);
    v->addWidget(filterBox);
    debounce_ = new QTimer(this);
    debounce_->setSingleShot(true);
    debounce_->setInterval(350);
    connect(debounce_, &QTimer::timeout, this, &ClientListScreen::loadList);
    connect(search_, &QLineEdit::textChanged, debounce_, qOverload<>(&QTimer::start));
    connect(country_, &QLineEdit::textChanged, this, &ClientListScreen::loadList);
    connect(terms_, &QLineEdit::textChanged, this, &ClientListScreen::loadList);
    connect(sort_, &QComboBox::currentIndexChanged, this, &ClientListScreen::loadList);
    connect(rfm_, &QCheckBox::toggled, this, &ClientListScreen::loadList);

    // table
    table_ = new QTableWidget(0, 7);
    table_->setObjectName("clientTable");
    table_->setHorizontalHeaderLabels({"Name", "Company", "Email", "Phone", "Status", "Created", "Actions"});
    table_->verticalHeader()->hide();
    table_->setShowGrid(false);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setFocusPolicy(Qt::NoFocus);
    // Fixed and stretching columns: sizing to contents would measure every row.
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    for (const auto& [column, width] : QList<QPair<int, int>>{{Name, 190}, {Phone, 135}, {Status, 96}, {Created, 112}, {Actions, 112}})
        table_->setColumnWidth(column, width);
    table_->horizontalHeader()->setSectionResizeMode(Company, QHeaderView::Stretch);
    table_->horizontalHeader()->setSectionResizeMode(Email, QHeaderView::Stretch);
    table_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table_->verticalHeader()->setDefaultSectionSize(52);
    table_->setMinimumHeight(420);
    table_->setIconSize(QSize(28, 28));
    table_->setWordWrap(false);
    table_->setItemDelegateForColumn(Status, new BadgeDelegate(table_));
    table_->setItemDelegateForColumn(
        Actions, new IconActionsDelegate({icons::pixmap("user", app_.appearance->colour("text"), 18),
                                          icons::pixmap("document", app_.appearance->colour("text"), 18),
                                          icons::pixmap("x", app_.appearance->colour("danger"), 18)},
                                         table_));
    table_->setMouseTracking(true);
    connect(table_, &QTableWidget::cellClicked, this, [this](int row, int column) {
        const QPoint at = table_->viewport()->mapFromGlobal(QCursor::pos());
        rowClicked(row, column, at.x() - table_->visualRect(table_->model()->index(row, column)).left());
    });
    connect(table_, &QTableWidget::cellEntered, this, [this](int, int column) {
        table_->viewport()->setCursor(column == Name || column == Actions ? Qt::PointingHandCursor : Qt::ArrowCursor);
    });
    v->addWidget(table_, 1);
    empty_ = form::text("No customers match your search", "muted");
    empty_->setAlignment(Qt::AlignCenter);
    v->addWidget(empty_);

    connect(app_.session, &AuthSession::portfolioChanged, this, [this] {
        loadOverview();
        loadList();
    });
    loadOverview();
    loadList();
}

QString ClientListScreen::money(const QJsonValue& value) const {
    const double amount = formats::amount(value);
    if (!std::isfinite(amount)) return "—";
    return formats::money(amount, client_rules::portfolioCurrency(app_.session->portfolio()));
}

QString ClientListScreen::figure(const QString& name) const { return figures_.contains(name) ? figures_.value(name)->text() : QString(); }

QUrlQuery ClientListScreen::query() const {
    QUrlQuery q;
    auto add = [&q](const QString& key, const QString& value) { q.addQueryItem(key, QString::fromLatin1(QUrl::toPercentEncoding(value))); };
    if (!search_->text().trimmed().isEmpty()) add("search", search_->text().trimmed());
    if (!status_.isEmpty()) add("status", status_);
    if (!country_->text().trimmed().isEmpty()) add("country", country_->text().trimmed());
    if (!terms_->text().isEmpty()) add("payment_terms", QString::number(terms_->text().toLongLong()));
    add("sort", sort_->currentData().toString());
    add("include_rfm", rfm_->isChecked() ? "true" : "false");
    return q;
}

void ClientListScreen::loadOverview() {
    const qint64 pid = app_.session->portfolio().value("id").toInteger();
    if (pid <= 0) return;
    client_ops::getClientsOverview(*app_.service, pid, this, [this](const ServiceResult& r) {
        hasOverview_ = false;
        if (r.ok && r.envelope().value("success").toBool(true)) {
            const QJsonObject reply = r.envelope();
            QJsonObject holder = reply.value("data").isObject()      ? reply.value("data").toObject()
                                 : reply.value("message").isObject() ? reply.value("message").toObject()
                                                                     : reply;
            if (holder.value("overview").isObject()) holder = holder.value("overview").toObject();
            overview_ = holder;
            hasOverview_ = true;
        }
        showOverview();
    });
}

void ClientListScreen::loadList() {
    const qint64 pid = app_.session->portfolio().value("id").toInteger();
    if (pid <= 0) return markReady();
    lastQuery_ = query();
    const int load = ++listLoads_;
    client_ops::getClients(*app_.service, pid, lastQuery_, this, [this, load](const ServiceResult& r) {
        if (load != listLoads_) return; // a newer filter's answer is on its way
        rows_ = {};
        if (!r.ok) banners_->setFailure(r.error);
        else if (!envelope::replyFailed(r.envelope(), [this](const QString& t) { banners_->setError(t); }, "Failed to fetch clients"))
            rows_ = client_rules::listIn(r.envelope(), {"clients"});
        showRows();
        showOverview();
        markReady();
    });
}

void ClientListScreen::showOverview() {
    const QJsonObject totals = overview_.value("totals").toObject();
    figures_["Total"]->setText(hasOverview_ && totals.contains("clients") ? QString::number(totals.value("clients").toInteger())
                                                                          : QString::number(rows_.size()));
    const QJsonObject statuses = overview_.value("statuses").toObject();
    figures_["Active"]->setText(hasOverview_ && statuses.contains("active") ? QString::number(statuses.value("active").toInteger()) : "—");
    const QJsonObject fin = overview_.value("financials").toObject();
    figures_["Outstanding"]->setText(money(hasOverview_ ? fin.value("outstanding_total") : QJsonValue(0)));
    figures_["Billed"]->setText(money(hasOverview_ ? fin.value("billed_total") : QJsonValue(0)));

    delete overviewCards_->layout();
    for (QWidget* w : overviewCards_->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) w->deleteLater();
    overviewCards_->setVisible(hasOverview_);
    if (!hasOverview_) return;
    auto* row = new QHBoxLayout(overviewCards_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(16);
    QFrame* aging = form::card();
    auto* av = new QVBoxLayout(aging);
    av->setContentsMargins(20, 14, 20, 14);
    av->addWidget(form::text("Aging", "cardTitle"));
    const QJsonObject buckets = overview_.value("aging").toObject();
    if (buckets.isEmpty()) av->addWidget(form::text("No aging data", "muted"));
    for (auto it = buckets.begin(); it != buckets.end(); ++it) {
        auto* line = new QHBoxLayout;
        line->addWidget(form::text(it.key(), "muted"));
        line->addStretch();
        line->addWidget(form::text(money(it.value())));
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
    else {
        auto* grid = new QGridLayout;
        grid->addWidget(form::text("Customer", "fieldLabel"), 0, 0);
        grid->addWidget(form::text("Billed", "fieldLabel"), 0, 1);
        grid->addWidget(form::text("Outstanding", "fieldLabel"), 0, 2);
        for (int i = 0; i < std::min<qsizetype>(5, best.size()); ++i) {
            const QJsonObject t = best.at(i).toObject();
            QString name = t.value("name").toString();
            if (name.isEmpty()) name = (t.value("first_name").toString() + ' ' + t.value("last_name").toString()).trimmed();
            if (name.isEmpty()) name = t.value("company").toString(t.value("client_name").toString("Client"));
            grid->addWidget(form::text(name), i + 1, 0);
            grid->addWidget(form::text(money(t.contains("billed") ? t.value("billed") : t.value("revenue"))), i + 1, 1);
            grid->addWidget(form::text(money(t.value("outstanding"))), i + 1, 2);
        }
        tv->addLayout(grid);
    }
    tv->addStretch();
    row->addWidget(top, 1);
}

void ClientListScreen::showRows() {
    int active = 0;
    for (const QJsonValue& v : rows_) active += v.toObject().value("is_active").toBool();
    subtitle_->setText(QStringLiteral("%1 customers • %2 active").arg(rows_.size()).arg(active));
    auto* helpLine = help_->findChild<QLabel*>("helpLine");
    auto* helpAdd = help_->findChild<QPushButton*>("helpAdd");
    if (rows_.isEmpty()) {
        help_->show();
        helpLine->setText("<b>Ready to get started?</b> Add your first customer and start building your client portfolio today!");
        helpAdd->setText("Add Your First Customer");
    } else {
        helpLine->setText("<b>Need help?</b> Watch this tutorial to learn the best way to add and manage your customers.");
        helpAdd->setText("Add New Customer");
    }
    table_->clearContents();
    table_->setRowCount(int(rows_.size()));
    empty_->setVisible(rows_.isEmpty());
    const QColor link = app_.appearance->colour("primary");
    QFont bold = table_->font();
    bold.setWeight(QFont::DemiBold);
    for (int row = 0; row < rows_.size(); ++row) {
        const QJsonObject c = rows_.at(row).toObject();
        auto* name = new QTableWidgetItem(initialsIcon(client_rules::initials(c)),
                                          (c.value("first_name").toString() + ' ' + c.value("last_name").toString()).trimmed());
        name->setForeground(link);
        name->setFont(bold);
        table_->setItem(row, Name, name);
        QString company = c.value("company").toString();
        if (company.isEmpty()) company = c.value("company_name").toString();
        table_->setItem(row, Company, new QTableWidgetItem(company.isEmpty() ? "—" : company));
        table_->setItem(row, Email, new QTableWidgetItem(c.value("email").toString()));
        const QString phone = c.value("phone").toString();
        table_->setItem(row, Phone, new QTableWidgetItem(phone.isEmpty() ? "—" : phone));
        auto* badge = new QTableWidgetItem(c.value("is_active").toBool() ? "Active" : "Inactive");
        badge->setData(Qt::UserRole, c.value("is_active").toBool() ? "good" : "muted");
        table_->setItem(row, Status, badge);
        table_->setItem(row, Created, new QTableWidgetItem(usDate(c.value("created_at").toString())));
        table_->setItem(row, Actions, new QTableWidgetItem);
    }
}

QIcon ClientListScreen::initialsIcon(const QString& initials) {
    // One small picture per pair of initials, drawn once.
    static QHash<QString, QIcon> cache;
    const QString key = initials + app_.appearance->theme();
    if (auto it = cache.find(key); it != cache.end()) return *it;
    QPixmap pm(QSize(28, 28) * 2);
    pm.setDevicePixelRatio(2);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(app_.appearance->colour("primary"));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(0, 0, 28, 28));
    QFont f = font();
    f.setPointSizeF(8.5);
    f.setWeight(QFont::Bold);
    p.setFont(f);
    p.setPen(app_.appearance->colour("onPrimary"));
    p.drawText(QRectF(0, 0, 28, 28), Qt::AlignCenter, initials);
    p.end();
    return *cache.insert(key, QIcon(pm));
}

void ClientListScreen::rowClicked(int row, int column, int x) {
    const QJsonObject c = rows_.at(row).toObject();
    const QString detail = QStringLiteral("/clients/%1").arg(c.value("id").toInteger());
    if (column == Name) return app_.router->navigate(detail);
    if (column != Actions) return;
    switch (IconActionsDelegate::hit(x, 3)) {
    case 0: return app_.router->navigate(detail); // View Details
    case 1: {                                     // Edit Customer
        auto* dialog = new ClientEditDialog(app_, c, this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        connect(dialog, &ClientDialog::updated, this, &ClientListScreen::loadList);
        dialog->open();
        return;
    }
    case 2: return askDelete(c); // Delete Customer
    default: return;
    }
}

NewClientDialog* ClientListScreen::openCreate() {
    auto* dialog = new NewClientDialog(app_, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &ClientDialog::created, this, [this] {
        loadList();
        loadOverview();
    });
    dialog->open();
    return dialog;
}

void ClientListScreen::askDelete(const QJsonObject& client) {
    auto* dialog = new QDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle("Delete Customer");
    auto* v = new QVBoxLayout(dialog);
    v->setContentsMargins(24, 20, 24, 20);
    v->addWidget(form::heading("Delete Customer"));
    const QString name = (client.value("first_name").toString() + ' ' + client.value("last_name").toString()).trimmed();
    v->addWidget(form::text(QStringLiteral("Are you sure you want to delete <b>%1</b>?").arg(name.toHtmlEscaped())));
    const QString company = client.value("company").toString(client.value("company_name").toString());
    if (!company.isEmpty()) v->addWidget(form::text("Company: " + company, "muted"));
    v->addWidget(form::text("⚠️ Note: Customers with existing invoices cannot be deleted.", "muted"));
    auto* row = new QHBoxLayout;
    auto* cancel = new QPushButton("Cancel");
    auto* confirm = form::primary("Delete Customer");
    confirm->setProperty("kind", "danger");
    row->addStretch();
    row->addWidget(cancel);
    row->addWidget(confirm);
    v->addLayout(row);
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    connect(confirm, &QPushButton::clicked, dialog, [this, dialog, confirm, cancel, id = client.value("id").toInteger()] {
        confirm->setText("Deleting...");
        confirm->setEnabled(false);
        cancel->setEnabled(false);
        deleteClient(id, [dialog] { dialog->accept(); }); // the dialog closes in every case
    });
    dialog->open();
}

void ClientListScreen::deleteClient(qint64 id, const std::function<void()>& answered) {
    client_ops::deleteClient(*app_.service, app_.session->portfolio().value("id").toInteger(), id, this, [this, answered](const ServiceResult& r) {
        if (answered) answered();
        if (!r.ok) return banners_->setFailure(r.error);
        if (envelope::replyFailed(r.envelope(), [this](const QString& t) { banners_->setError(t); }, "Failed to delete customer")) return;
        banners_->setSuccess("Customer deleted successfully");
        loadList();
        loadOverview();
    });
}
