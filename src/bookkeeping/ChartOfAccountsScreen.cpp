#include "ChartOfAccountsScreen.h"

#include "AccountChart.h"
#include "AccountDialog.h"
#include "TemplateAccountsDialog.h"
#include "WelcomeDialog.h"
#include "nav/Router.h"
#include "service/AccountOperations.h"
#include "service/Envelope.h"
#include "session/AuthSession.h"
#include "ui/FormParts.h"
#include "ui/RecordListView.h"
#include "ui/StatusBanners.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QVBoxLayout>

namespace {
const QHash<QString, QString> kTones = {{"asset", "info"},   {"liability", "warn"},     {"equity", "muted"},
                                        {"revenue", "good"}, {"cost_of_sales", "warn"}, {"expense", "muted"}};
} // namespace

ChartOfAccountsScreen::ChartOfAccountsScreen(const ScreenArgs& args) : app_(args.app) {
    setObjectName("chartOfAccountsScreen");
    auto* v = form::scrollPage(this);
    auto* top = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->addWidget(form::heading("Chart of Accounts"));
    titles->addWidget(form::line("Manage your financial accounts"));
    top->addLayout(titles, 1);
    auto* useTemplate = new QPushButton("Get Started With Template");
    connect(useTemplate, &QPushButton::clicked, this, &ChartOfAccountsScreen::openTemplate);
    auto* add = form::primary("Add Account");
    add->setObjectName("addAccount");
    connect(add, &QPushButton::clicked, this, &ChartOfAccountsScreen::openAdd);
    top->addWidget(useTemplate, 0, Qt::AlignTop);
    top->addWidget(add, 0, Qt::AlignTop);
    v->addLayout(top);
    banners_ = new StatusBanners;
    v->addWidget(banners_);

    auto* figures = new QGridLayout;
    figures->setSpacing(16);
    int column = 0;
    for (const char* name : {"Total Assets", "Total Liabilities", "Net Worth", "Net Income"}) {
        auto* card = form::card();
        auto* cv = new QVBoxLayout(card);
        cv->setContentsMargins(20, 14, 20, 14);
        cv->addWidget(form::text(name, "muted"));
        auto* value = form::text("—", "statNumber");
        figures_.insert(name, value);
        cv->addWidget(value);
        figures->addWidget(card, 0, column++);
    }
    v->addLayout(figures);

    auto* card = form::card();
    auto* cv = new QVBoxLayout(card);
    cv->setContentsMargins(16, 14, 16, 14);
    search_ = form::input("Search accounts...", "search");
    search_->setClearButtonEnabled(true);
    cv->addWidget(search_);
    tabs_ = new QTabBar;
    tabs_->setObjectName("typeTabs");
    tabs_->setExpanding(false);
    tabs_->setDrawBase(false);
    tabs_->addTab("All");
    tabs_->setTabData(0, QString());
    for (const auto& t : account_chart::types())
        tabs_->setTabData(tabs_->addTab(t.tabLabel), t.value);
    cv->addWidget(tabs_);
    list_ = new RecordListView(columns());
    list_->setObjectName("accountTable");
    list_->setLoadingText("Loading accounts...");
    list_->setFailureText("Failed to fetch accounts");
    list_->setSource(
        [this](int, int, QObject* context, ReplyCallback done) {
            account_ops::getAccounts(*app_.service, app_.session->portfolioId(), context, std::move(done));
        },
        {"accounts"}, 0);
    list_->setFilter([this](const QJsonObject& a) {
        const QString type = tabs_->tabData(tabs_->currentIndex()).toString();
        return (type.isEmpty() || a.value("account_type") == type) &&
               account_chart::matches(a, search_->text());
    });
    list_->onLoaded([this](const Reply&) {
        show();
        if (auto* sheet = findChild<TemplateAccountsDialog*>()) sheet->setExisting(accounts());
        if (accounts().isEmpty() && !welcomed_) {
            welcomed_ = true;
            openWelcome();
        }
        markReady();
    });
    list_->onFailed([this](const QString&) {
        show();
        markReady();
    });
    connect(list_, &RecordListView::actionTriggered, this, [this](int, const QJsonObject& account) {
        const qint64 id = account.value("id").toInteger();
        QMenu menu(this);
        menu.addAction("Edit Account", this, [this, account] { openEdit(account); });
        menu.addAction("View Transactions", this, [this, id] {
            app_.router->navigate(
                QStringLiteral("/bookkeeping/transactions/allocated?account_id=%1").arg(id));
        });
        menu.addAction("General Ledger", this, [this, id] {
            app_.router->navigate(QStringLiteral("/bookkeeping/accounts/%1/ledger").arg(id));
        });
        menu.addAction("Delete Account", this, [this, account] { confirmDelete(account); });
        menu.exec(QCursor::pos());
    });
    cv->addWidget(list_, 1);
    v->addWidget(card, 1);

    connect(search_, &QLineEdit::textChanged, this, &ChartOfAccountsScreen::show);
    connect(tabs_, &QTabBar::currentChanged, this, &ChartOfAccountsScreen::show);
    connect(app_.session, &AuthSession::portfolioChanged, this, &ChartOfAccountsScreen::load);
    show();
    load();
}

QList<RecordColumn> ChartOfAccountsScreen::columns() {
    RecordColumn menu = RecordColumn::of({}, {}, 56).as(RecordColumn::Actions);
    menu.actions = {"menu"};
    menu.actionTips = {"Edit, view transactions or delete"};
    return {
        RecordColumn::computed(
            "",
            [](const QJsonObject& a) {
                const QString type = a.value("account_type").toString();
                for (const auto& t : account_chart::types())
                    if (t.value == type) return t.formLabel;
                return account_chart::typeText(type);
            },
            120)
            .toned([](const QJsonObject& a) {
                return kTones.value(a.value("account_type").toString(), "muted");
            }),
        RecordColumn::of("Account Code", "account_code", 130),
        RecordColumn::computed(
            "Account Name",
            [](const QJsonObject& a) {
                return a.value("account_name").toString() +
                       (a.value("is_active").toBool(true) ? "" : "  (inactive)");
            },
            230),
        RecordColumn::computed(
            "Type",
            [](const QJsonObject& a) { return account_chart::typeText(a.value("account_type").toString()); },
            120),
        RecordColumn::computed("Description",
                               [](const QJsonObject& a) {
                                   const QString d = a.value("description").toString();
                                   return d.isEmpty() ? QStringLiteral("No description") : d;
                               }),
        RecordColumn::computed(
            "Current Balance", [](const QJsonObject& a) { return account_chart::shownBalance(a).display(); },
            150)
            .as(RecordColumn::Money),
        menu};
}

const QJsonArray& ChartOfAccountsScreen::accounts() const {
    return list_->loaded();
}

QString ChartOfAccountsScreen::figure(const QString& name) const {
    return figures_.value(name)->text();
}

void ChartOfAccountsScreen::load() {
    if (app_.session->portfolioId() <= 0) return markReady();
    list_->reload();
}

void ChartOfAccountsScreen::show() {
    // After a failed load the figures say "—", never R 0,00 over accounts that were not read.
    const bool failed = list_->hasFailed();
    const auto s = account_chart::summarise(accounts());
    figures_["Total Assets"]->setText(failed ? "—" : s.totalAssets.display());
    figures_["Total Liabilities"]->setText(failed ? "—" : s.totalLiabilities.display());
    for (const auto& [name, value] :
         {std::pair{"Net Worth", s.netWorth}, std::pair{"Net Income", s.netIncome}}) {
        figures_[name]->setText(failed ? "—" : value.display());
        figures_[name]->setProperty("tone", failed ? "" : value.isNegative() ? "alarm" : "good");
        figures_[name]->style()->unpolish(figures_[name]);
        figures_[name]->style()->polish(figures_[name]);
    }
    for (int t = 0; t < tabs_->count(); ++t) {
        const QString type = tabs_->tabData(t).toString();
        const auto count = std::count_if(accounts().begin(), accounts().end(), [&](const QJsonValue& a) {
            return type.isEmpty() || a.toObject().value("account_type") == type;
        });
        const QString label = t == 0 ? "All" : account_chart::types()[t - 1].tabLabel;
        tabs_->setTabText(t, failed ? label : QStringLiteral("%1 (%2)").arg(label).arg(count));
    }
    list_->setEmptyText(!search_->text().trimmed().isEmpty() ? "No accounts found matching your search."
                                                             : "No accounts in this category.");
    list_->refilter();
}

void ChartOfAccountsScreen::openAdd() {
    auto* d = new AccountDialog(app_, accounts(), {}, this);
    d->setAttribute(Qt::WA_DeleteOnClose);
    connect(d, &AccountDialog::saved, this, &ChartOfAccountsScreen::load);
    d->open();
}

void ChartOfAccountsScreen::openEdit(const QJsonObject& account) {
    auto* d = new AccountDialog(app_, accounts(), account, this);
    d->setAttribute(Qt::WA_DeleteOnClose);
    connect(d, &AccountDialog::saved, this, &ChartOfAccountsScreen::load);
    d->open();
}

void ChartOfAccountsScreen::openWelcome() {
    auto* d = new WelcomeDialog(this);
    d->setAttribute(Qt::WA_DeleteOnClose);
    connect(d, &WelcomeDialog::templateChosen, this, &ChartOfAccountsScreen::openTemplate);
    connect(d, &WelcomeDialog::manualChosen, this, &ChartOfAccountsScreen::openAdd);
    d->open();
}

void ChartOfAccountsScreen::openTemplate() {
    auto* d = new TemplateAccountsDialog(app_, accounts(), this);
    d->setAttribute(Qt::WA_DeleteOnClose);
    connect(d, &TemplateAccountsDialog::batchDone, this, &ChartOfAccountsScreen::load);
    d->open();
}

void ChartOfAccountsScreen::confirmDelete(const QJsonObject& account) {
    auto* d = new QDialog(this);
    d->setObjectName("deleteAccountDialog");
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setWindowTitle("Delete Account");
    auto* v = new QVBoxLayout(d);
    v->setContentsMargins(24, 20, 24, 20);
    v->addWidget(form::heading("Delete Account"));
    v->addWidget(form::text(
        QStringLiteral("Are you sure you want to delete account \"%1\" (%2)? This action cannot be undone.")
            .arg(account.value("account_name").toString(),
                 account.value("account_code").toVariant().toString())));
    auto* error = form::text({}, "errorText");
    error->hide();
    v->addWidget(error);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton("Cancel");
    auto* remove = form::primary("Delete");
    remove->setObjectName("confirmDelete");
    remove->setProperty("tone", "danger");
    buttons->addWidget(cancel);
    buttons->addWidget(remove);
    v->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, d, &QDialog::reject);
    const qint64 id = account.value("id").toInteger();
    connect(remove, &QPushButton::clicked, d, [this, d, cancel, remove, error, id] {
        cancel->setEnabled(false);
        remove->setEnabled(false);
        remove->setText("Deleting...");
        account_ops::deleteAccount(*app_.service, app_.session->portfolioId(), id, d,
                                   [this, d, cancel, remove, error, id](const Reply& r) {
                                       cancel->setEnabled(true);
                                       remove->setEnabled(true);
                                       remove->setText("Delete");
                                       if (r.confirmed()) {
                                           QJsonArray kept;
                                           for (const QJsonValue& a : accounts())
                                               if (a.toObject().value("id").toInteger() != id) kept.append(a);
                                           list_->setLoaded(kept, kept.size());
                                           banners_->setSuccess("Account deleted successfully");
                                           show();
                                           return d->accept();
                                       }
                                       // an account with postings is kept: the service says to deactivate it
                                       error->setText(r.errorOr("Failed to delete account"));
                                       error->show();
                                   });
    });
    d->open();
}
