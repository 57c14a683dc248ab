#include "PortfolioListScreen.h"

#include "AuthSession.h"
#include "PortfolioDialog.h"
#include "PortfolioRules.h"
#include "app/FormParts.h"
#include "app/RemoteImage.h"
#include "app/Router.h"
#include "app/StatusBanners.h"
#include "core/Formats.h"
#include "frame/Appearance.h"
#include "frame/Icons.h"
#include "service/Envelope.h"
#include "service/PortfolioOperations.h"
#include "service/ServiceClient.h"

#include <QDateTime>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
enum Column { Name, Role, Clients, Revenue, Status, Actions };


QWidget* stacked(const QString& first, const QString& second) {
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(8, 6, 8, 6);
    v->setSpacing(2);
    v->addWidget(form::text(first, "fieldLabel"));
    v->addWidget(form::text(second, "muted"));
    return w;
}
} // namespace

bool PortfolioListScreen::confirmationAccepted(const QString& typed) { return typed.trimmed().toLower() == "delete"; }

PortfolioListScreen::PortfolioListScreen(const ScreenArgs& args) : app_(args.app) {
    setObjectName("portfolioListScreen");
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(32, 28, 32, 28);
    v->setSpacing(16);
    auto* top = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->addWidget(form::heading("Portfolios"));
    count_ = form::line({});
    titles->addWidget(count_);
    top->addLayout(titles, 1);
    auto* create = form::primary(" New Portfolio");
    create->setObjectName("newPortfolio");
    create->setIcon(icons::icon("plus", app_.appearance->colour("onPrimary")));
    connect(create, &QPushButton::clicked, this, &PortfolioListScreen::openCreate);
    top->addWidget(create, 0, Qt::AlignTop);
    v->addLayout(top);
    banners_ = new StatusBanners;
    v->addWidget(banners_);

    body_ = new QStackedWidget;
    table_ = new QTableWidget(0, 6);
    table_->setHorizontalHeaderLabels({"Portfolio", "Role", "Clients", "Revenue", "Status", "Actions"});
    table_->verticalHeader()->hide();
    table_->setShowGrid(false);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setFocusPolicy(Qt::NoFocus);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table_->horizontalHeader()->setSectionResizeMode(Name, QHeaderView::Stretch);
    table_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table_->verticalHeader()->setDefaultSectionSize(64);
    connect(table_, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column == Actions) return;
        app_.router->navigate(QStringLiteral("/portfolios/%1").arg(list_.at(row).toObject().value("id").toInteger()));
    });
    body_->addWidget(table_);
    auto* empty = new QFrame;
    empty->setObjectName("card");
    auto* ev = new QVBoxLayout(empty);
    ev->setContentsMargins(32, 40, 32, 40);
    ev->setAlignment(Qt::AlignCenter);
    ev->addWidget(form::text("No portfolios found", "cardTitle"), 0, Qt::AlignHCenter);
    ev->addWidget(form::text("Create your first portfolio to get started", "muted"), 0, Qt::AlignHCenter);
    auto* first = form::primary("Create Portfolio");
    connect(first, &QPushButton::clicked, this, &PortfolioListScreen::openCreate);
    ev->addWidget(first, 0, Qt::AlignHCenter);
    body_->addWidget(empty);
    v->addWidget(body_, 1);
    load();
}

void PortfolioListScreen::load() {
    // Five placeholder rows while the list loads.
    table_->setRowCount(5);
    for (int r = 0; r < 5; ++r)
        for (int c = 0; c < 6; ++c) table_->setCellWidget(r, c, form::text("", "placeholderCell"));
    body_->setCurrentWidget(table_);
    portfolio_ops::getPortfolios(*app_.service, this, [this](const ServiceResult& r) {
        list_ = {};
        if (!r.ok) banners_->setFailure(r.error);
        else if (!envelope::replyFailed(r.envelope(), [this](const QString& t) { banners_->setError(t); }, "Failed to load portfolios")) {
            const QJsonObject reply = r.envelope();
            const QJsonObject data = reply.value("data").toObject();
            list_ = data.value("portfolios").isArray()                     ? data.value("portfolios").toArray()
                    : reply.value("message").toObject().value("portfolios").isArray() ? reply.value("message").toObject().value("portfolios").toArray()
                    : reply.value("portfolios").isArray()                  ? reply.value("portfolios").toArray()
                                                                           : r.body.toArray();
        }
        show();
        markReady();
    });
}

void PortfolioListScreen::show() {
    const int n = int(list_.size());
    count_->setText(QStringLiteral("%1 %2 • Manage your business portfolios").arg(n).arg(n == 1 ? "portfolio" : "portfolios"));
    body_->setCurrentIndex(n == 0 ? 1 : 0);
    table_->clearContents();
    table_->setRowCount(n);
    const QPixmap building = icons::pixmap("building", app_.appearance->colour("muted"), 36);
    for (int row = 0; row < n; ++row) {
        const QJsonObject p = list_.at(row).toObject();
        auto* name = new QWidget;
        auto* nl = new QHBoxLayout(name);
        nl->setContentsMargins(8, 4, 8, 4);
        auto* logo = new RemoteImage(app_.service->network(), 40, building);
        logo->load(portfolio_rules::logoUrl(p, true));
        nl->addWidget(logo);
        const int users = int(p.value("users").toArray().size());
        nl->addWidget(stacked(p.value("name").toString(), QStringLiteral("Created %1 · %2 %3")
                                                               .arg(formats::shortDate(p.value("created_at").toString()))
                                                               .arg(users)
                                                               .arg(users == 1 ? "user" : "users")),
                      1);
        table_->setCellWidget(row, Name, name);
        const QString role = p.value("user_role").toString();
        auto* roleChip = form::text(role.isEmpty() ? "Member" : role, "chip");
        roleChip->setProperty("role", role.isEmpty() ? "member" : role);
        auto* roleCell = new QWidget;
        auto* rl = new QHBoxLayout(roleCell);
        rl->addWidget(roleChip, 0, Qt::AlignVCenter);
        rl->addStretch();
        table_->setCellWidget(row, Role, roleCell);
        table_->setCellWidget(row, Clients, stacked(QString::number(p.value("client_count").toInteger()),
                                                    QStringLiteral("%1 invoices").arg(p.value("invoice_count").toInteger())));
        table_->setCellWidget(row, Revenue, stacked(formats::money(formats::amount(p.value("total_revenue"))), "Total revenue"));
        table_->setCellWidget(row, Status, form::text(p.value("is_active").toBool(true) ? "Active" : "Inactive", "statusText"));
        auto* actions = new QWidget;
        auto* al = new QHBoxLayout(actions);
        al->setContentsMargins(4, 4, 4, 4);
        auto* edit = new QPushButton("Edit Portfolio");
        edit->setObjectName(QStringLiteral("edit-%1").arg(p.value("id").toInteger()));
        connect(edit, &QPushButton::clicked, this, [this, id = p.value("id").toInteger()] { openEdit(id); });
        auto* del = new QPushButton("Delete Portfolio");
        del->setProperty("kind", "danger");
        connect(del, &QPushButton::clicked, this, [this, p] { askDelete(p); });
        al->addWidget(edit);
        al->addWidget(del);
        table_->setCellWidget(row, Actions, actions);
    }
}

PortfolioDialog* PortfolioListScreen::openCreate() {
    auto* dialog = new PortfolioDialog(app_, PortfolioDialog::Mode::Create, {}, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &PortfolioDialog::saved, this, [this](const QJsonObject& p) {
        list_.append(p);
        show();
    });
    dialog->open();
    return dialog;
}

PortfolioDialog* PortfolioListScreen::openEdit(qint64 id) {
    for (int i = 0; i < list_.size(); ++i) {
        if (list_.at(i).toObject().value("id").toInteger() != id) continue;
        auto* dialog = new PortfolioDialog(app_, PortfolioDialog::Mode::Edit, list_.at(i).toObject(), this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        connect(dialog, &PortfolioDialog::saved, this, [this, i](const QJsonObject& p) {
            QJsonObject row = list_.at(i).toObject();
            for (auto it = p.begin(); it != p.end(); ++it) row.insert(it.key(), it.value());
            if (!row.value("logo_url").toString().isEmpty())
                row.insert("logo_version", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
            list_.replace(i, row);
            show();
        });
        dialog->open();
        return dialog;
    }
    return nullptr;
}

void PortfolioListScreen::askDelete(const QJsonObject& portfolio) {
    auto* dialog = new QDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle("Delete portfolio");
    auto* v = new QVBoxLayout(dialog);
    v->setContentsMargins(24, 20, 24, 20);
    v->addWidget(form::heading("Delete portfolio"));
    auto* line = new QLabel("This action is permanent. To confirm, type <b>delete</b> below.");
    line->setWordWrap(true);
    v->addWidget(line);
    auto* input = form::input("Type delete to confirm", "confirmation");
    v->addWidget(input);
    auto* row = new QHBoxLayout;
    auto* cancel = new QPushButton("Cancel");
    auto* confirm = form::primary("Delete");
    confirm->setProperty("kind", "danger");
    confirm->setEnabled(false);
    row->addStretch();
    row->addWidget(cancel);
    row->addWidget(confirm);
    v->addLayout(row);
    connect(input, &QLineEdit::textChanged, confirm, [confirm](const QString& t) { confirm->setEnabled(confirmationAccepted(t)); });
    connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    connect(confirm, &QPushButton::clicked, dialog, [this, dialog, confirm, id = portfolio.value("id").toInteger()] {
        confirm->setText("Deleting…");
        confirm->setEnabled(false);
        remove(id);
        dialog->accept();
    });
    dialog->open();
}

void PortfolioListScreen::confirmDelete(qint64 id, const QString& typed) {
    if (confirmationAccepted(typed)) remove(id);
}

void PortfolioListScreen::remove(qint64 id) {
    portfolio_ops::deletePortfolio(*app_.service, id, this, [this, id](const ServiceResult& r) {
        if (!r.ok) return banners_->setFailure(r.error);
        if (envelope::replyFailed(r.envelope(), [this](const QString& t) { banners_->setError(t); }, "Failed to delete portfolio"))
            return;
        for (int i = 0; i < list_.size(); ++i)
            if (list_.at(i).toObject().value("id").toInteger() == id) list_.removeAt(i--);
        show();
        banners_->setSuccess("Portfolio deleted successfully");
        app_.session->refreshPortfolios();
        if (app_.session->portfolio().value("id").toInteger() != id) return;
        if (list_.isEmpty()) return app_.session->forceLogout();
        app_.session->switchPortfolio(list_.first().toObject());
    });
}
