#include "ChartOfAccountsScreen.h"

#include "AccountChart.h"
#include "AccountDialog.h"
#include "TemplateAccountsDialog.h"
#include "nav/Router.h"
#include "service/AccountOperations.h"
#include "service/Envelope.h"
#include "session/AuthSession.h"
#include "ui/FormParts.h"
#include "ui/StatusBanners.h"
#include "ui/TableDelegates.h"

#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
enum Column { Badge, Code, Name, Type, Description, Balance, Menu };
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
    loading_ = form::text("Loading accounts...", "muted");
    v->addWidget(loading_);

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
    table_ = new QTableWidget(0, 7);
    table_->setObjectName("accountTable");
    table_->setHorizontalHeaderLabels(
        {"", "Account Code", "Account Name", "Type", "Description", "Current Balance", ""});
    table_->verticalHeader()->hide();
    table_->setShowGrid(false);
    table_->setSelectionMode(QAbstractItemView::NoSelection);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setFocusPolicy(Qt::NoFocus);
    table_->verticalHeader()->setDefaultSectionSize(46);
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    for (const auto& [c, w] : QList<QPair<int, int>>{
             {Badge, 120}, {Code, 130}, {Name, 230}, {Type, 120}, {Balance, 150}, {Menu, 48}})
        table_->setColumnWidth(c, w);
    table_->horizontalHeader()->setSectionResizeMode(Description, QHeaderView::Stretch);
    table_->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    table_->setItemDelegateForColumn(Badge, new BadgeDelegate(table_));
    table_->setMinimumHeight(380);
    connect(table_, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column != Menu) return;
        const qint64 id = table_->item(row, Code)->data(Qt::UserRole).toLongLong();
        QJsonObject account;
        for (const QJsonValue& a : accounts_)
            if (a.toObject().value("id").toInteger() == id) account = a.toObject();
        QMenu menu(this);
        menu.addAction("Edit Account", this, [this, account] { openEdit(account); });
        menu.addAction("View Transactions", this, [this, id] {
            app_.router->navigate(
                QStringLiteral("/bookkeeping/transactions/allocated?account_id=%1").arg(id));
        });
        menu.addAction("Delete Account", this, [this, account] { confirmDelete(account); });
        menu.exec(QCursor::pos());
    });
    cv->addWidget(table_, 1);
    empty_ = form::text({}, "muted");
    empty_->setAlignment(Qt::AlignCenter);
    cv->addWidget(empty_);
    v->addWidget(card, 1);

    connect(search_, &QLineEdit::textChanged, this, &ChartOfAccountsScreen::show);
    connect(tabs_, &QTabBar::currentChanged, this, &ChartOfAccountsScreen::show);
    connect(app_.session, &AuthSession::portfolioChanged, this, &ChartOfAccountsScreen::load);
    show();
    load();
}

QString ChartOfAccountsScreen::figure(const QString& name) const {
    return figures_.value(name)->text();
}

void ChartOfAccountsScreen::load() {
    const qint64 pid = app_.session->portfolioId();
    if (pid <= 0) return markReady();
    account_ops::getAccounts(*app_.service, pid, this, [this](const Reply& r) {
        loaded_ = true;
        if (!r)
            banners_->setFailure(r.errorOr("Failed to fetch accounts"));
        else
            accounts_ = r.field("accounts").toArray();
        show();
        markReady();
    });
}

void ChartOfAccountsScreen::show() {
    loading_->setVisible(!loaded_);
    const auto s = account_chart::summarise(accounts_);
    figures_["Total Assets"]->setText(s.totalAssets.display());
    figures_["Total Liabilities"]->setText(s.totalLiabilities.display());
    for (const auto& [name, value] :
         {std::pair{"Net Worth", s.netWorth}, std::pair{"Net Income", s.netIncome}}) {
        figures_[name]->setText(value.display());
        figures_[name]->setProperty("tone", value.isNegative() ? "alarm" : "good");
        figures_[name]->style()->unpolish(figures_[name]);
        figures_[name]->style()->polish(figures_[name]);
    }
    for (int t = 0; t < tabs_->count(); ++t) {
        const QString type = tabs_->tabData(t).toString();
        const auto count = std::count_if(accounts_.begin(), accounts_.end(), [&](const QJsonValue& a) {
            return type.isEmpty() || a.toObject().value("account_type") == type;
        });
        tabs_->setTabText(t, QStringLiteral("%1 (%2)")
                                 .arg(t == 0 ? "All" : account_chart::types()[t - 1].tabLabel)
                                 .arg(count));
    }
    const QString type = tabs_->tabData(tabs_->currentIndex()).toString();
    QList<QJsonObject> shown;
    for (const QJsonValue& v : accounts_) {
        const QJsonObject a = v.toObject();
        if ((type.isEmpty() || a.value("account_type") == type) && account_chart::matches(a, search_->text()))
            shown << a;
    }
    table_->setRowCount(shown.size());
    for (int row = 0; row < shown.size(); ++row) {
        const QJsonObject& a = shown[row];
        const QString accountType = a.value("account_type").toString();
        const auto set = [&](int column, const QString& text) {
            auto* item = new QTableWidgetItem(text);
            table_->setItem(row, column, item);
            return item;
        };
        QString label = account_chart::typeText(accountType);
        for (const auto& t : account_chart::types())
            if (t.value == accountType) label = t.formLabel;
        set(Badge, label)->setData(Qt::UserRole, kTones.value(accountType, "muted"));
        set(Code, a.value("account_code").toVariant().toString())
            ->setData(Qt::UserRole, a.value("id").toInteger());
        set(Name,
            a.value("account_name").toString() + (a.value("is_active").toBool(true) ? "" : "  (inactive)"));
        set(Type, account_chart::typeText(accountType));
        set(Description, a.value("description").toString().isEmpty() ? "No description"
                                                                     : a.value("description").toString());
        set(Balance, account_chart::shownBalance(a).display())
            ->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        set(Menu, "⋯")->setTextAlignment(Qt::AlignCenter);
    }
    empty_->setText(!search_->text().trimmed().isEmpty() ? "No accounts found matching your search."
                                                         : "No accounts in this category.");
    empty_->setVisible(loaded_ && shown.isEmpty());
}

void ChartOfAccountsScreen::openAdd() {
    auto* d = new AccountDialog(app_, accounts_, {}, this);
    d->setAttribute(Qt::WA_DeleteOnClose);
    connect(d, &AccountDialog::saved, this, &ChartOfAccountsScreen::load);
    d->open();
}

void ChartOfAccountsScreen::openEdit(const QJsonObject& account) {
    auto* d = new AccountDialog(app_, accounts_, account, this);
    d->setAttribute(Qt::WA_DeleteOnClose);
    connect(d, &AccountDialog::saved, this, &ChartOfAccountsScreen::load);
    d->open();
}

void ChartOfAccountsScreen::openTemplate() {
    auto* d = new TemplateAccountsDialog(app_, accounts_, this);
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
                                           for (int i = 0; i < accounts_.size(); ++i)
                                               if (accounts_[i].toObject().value("id").toInteger() == id)
                                                   accounts_.removeAt(i--);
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
