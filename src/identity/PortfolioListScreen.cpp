/*
 * Shows the user's portfolios as a list with a count above it, and lets the user open, create,
 * edit or delete one. The constructor builds the page, gives the list its source and callbacks,
 * and then starts the first load; the records live in the list view, and the other methods read
 * them from there. Saving in a dialog or deleting a portfolio reloads the list. The dialog and
 * confirmDelete both need the typed word and both end in remove, which also moves the session on
 * when the deleted portfolio is the one in use.
 */
#include "PortfolioListScreen.h"

#include "Money.h"
#include "PortfolioDialog.h"
#include "core/Formats.h"
#include "nav/Router.h"
#include "service/PortfolioOperations.h"
#include "service/Reply.h"
#include "session/AuthSession.h"
#include "ui/Appearance.h"
#include "ui/ConfirmDialog.h"
#include "ui/FormParts.h"
#include "ui/Icons.h"
#include "ui/RecordListView.h"
#include "ui/StatusBanners.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// `current` answers the id of the portfolio the user works in, which the list marks.
QList<RecordColumn> columns(std::function<qint64()> current) {
    // A string in user_role wins, otherwise role is used, and an empty result reads "Member". Only
    // the first letter is raised, so "owner" becomes "Owner".
    auto role = [](const QJsonObject& p) {
        const QString r = p.value("user_role").toString(p.value("role").toString());
        return r.isEmpty() ? QStringLiteral("Member") : r.left(1).toUpper() + r.mid(1);
    };
    RecordColumn actions = RecordColumn::of("Actions", {}, 96).as(RecordColumn::Actions);
    // The order matters: the actionTriggered handler in the constructor takes index 0 as edit and
    // any other index as delete. The tips below must keep the same order.
    actions.actions = {"settings", "x"};
    actions.actionTips = {"Edit Portfolio", "Delete Portfolio"};
    return {RecordColumn::computed("Portfolio",
                                   [current](const QJsonObject& p) {
                                       const int users = int(p.value("users").toArray().size());
                                       // current() is asked when the text is built, so the mark
                                       // follows the session's portfolio at that moment.
                                       const bool here = p.value("id").toInteger() == current();
                                       return p.value("name").toString() +
                                              (here ? QStringLiteral("  ✓ Current") : QString()) +
                                              QStringLiteral("\nCreated %1 · %2 %3")
                                                  .arg(formats::shortDate(p.value("created_at").toString()))
                                                  .arg(users)
                                                  .arg(users == 1 ? "user" : "users");
                                   })
                .emphasised(),
            RecordColumn::computed("Role", role, 120).toned([](const QJsonObject&) {
                return QStringLiteral("info");
            }),
            RecordColumn::computed(
                "Clients",
                [](const QJsonObject& p) {
                    return QStringLiteral("%1\n%2 invoices")
                        .arg(p.value("client_count").toInteger())
                        .arg(p.value("invoice_count").toInteger());
                },
                120),
            RecordColumn::of("Revenue", "total_revenue", 150).as(RecordColumn::Money),
            RecordColumn::computed(
                "Status",
                [](const QJsonObject& p) {
                    // A record without is_active counts as active. The tone below uses the same
                    // default, so text and colour agree.
                    return p.value("is_active").toBool(true) ? QStringLiteral("Active")
                                                             : QStringLiteral("Inactive");
                },
                100)
                .toned([](const QJsonObject& p) {
                    return p.value("is_active").toBool(true) ? QStringLiteral("good")
                                                             : QStringLiteral("muted");
                }),
            actions};
}
} // namespace

// Blanks around the word and its letter case do not matter: " DELETE " passes, "deleted" does not.
bool PortfolioListScreen::confirmationAccepted(const QString& typed) {
    return typed.trimmed().toLower() == "delete";
}

PortfolioListScreen::PortfolioListScreen(const ScreenArgs& args) : app_(args.app) {
    setObjectName("portfolioListScreen");
    auto* v = form::scrollPage(this);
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

    // The session is captured rather than its present id, so a later switch of portfolio needs no
    // new columns.
    list_ = new RecordListView(columns([session = app_.session] { return session->portfolioId(); }));
    list_->model()->setEmphasisColour(app_.appearance->colour("primary"));
    list_->setEmptyText("No portfolios found", "Create your first portfolio to get started",
                        "Create Portfolio");
    // The two numbers the list passes are ignored; the request is the same whatever they are.
    list_->setSource(
        [this](int, int, QObject* ctx, ReplyCallback done) {
            portfolio_ops::getPortfolios(*app_.service, ctx, [done](const Reply& r) {
                done(r.withFallback("Failed to load portfolios"));
            });
        },
        {"portfolios"}, 0);
    list_->onLoaded([this](const Reply&) {
        const qsizetype n = list_->records().size();
        count_->setText(QStringLiteral("%1 %2 • Manage your business portfolios")
                            .arg(n)
                            .arg(n == 1 ? "portfolio" : "portfolios"));
        markReady();
    });
    list_->onFailed([this](const QString& error) {
        // The old count would contradict the error, so it goes. The screen still reports ready,
        // because the load has ended even though it failed.
        count_->clear();
        banners_->setError(error);
        markReady();
    });
    connect(list_, &RecordListView::actionRequested, this, &PortfolioListScreen::openCreate);
    connect(list_, &RecordListView::activated, this, [this](const QJsonObject& p) {
        app_.router->navigate(QStringLiteral("/portfolios/%1").arg(p.value("id").toInteger()));
    });
    connect(list_, &RecordListView::actionTriggered, this, [this](int action, const QJsonObject& p) {
        if (action == 0)
            openEdit(p.value("id").toInteger());
        else
            askDelete(p);
    });
    v->addWidget(list_);
    v->addStretch();
    // Started last, so the source and both callbacks are in place before an answer can arrive.
    list_->restart();
}

// Refers to the list view's own records, which a reload can replace; copy what has to outlast one.
const QJsonArray& PortfolioListScreen::portfolios() const {
    return list_->records();
}

// open() returns at once, and the dialog deletes itself on closing, so the returned pointer is
// good only until then.
PortfolioDialog* PortfolioListScreen::openCreate() {
    auto* dialog = new PortfolioDialog(app_, PortfolioDialog::Mode::Create, {}, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &PortfolioDialog::saved, list_, &RecordListView::reload);
    dialog->open();
    return dialog;
}

// Finds the portfolio among the loaded records and hands the whole record to the dialog. Returns
// nullptr when the id is not there, for instance before the first load has answered.
PortfolioDialog* PortfolioListScreen::openEdit(qint64 id) {
    for (const QJsonValue& v : portfolios()) {
        if (v.toObject().value("id").toInteger() != id) continue;
        auto* dialog = new PortfolioDialog(app_, PortfolioDialog::Mode::Edit, v.toObject(), this);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        connect(dialog, &PortfolioDialog::saved, list_, &RecordListView::reload);
        dialog->open();
        return dialog;
    }
    return nullptr;
}

// Only the id is kept for the deletion, so a reload while the dialog is open does not matter to
// it. The dialog's Done goes to remove as its answered callback.
void PortfolioListScreen::askDelete(const QJsonObject& portfolio) {
    auto* dialog = ConfirmDialog::ask(
        this, "Delete portfolio", "This action is permanent. To confirm, type delete below.", "Delete",
        [this, id = portfolio.value("id").toInteger()](ConfirmDialog::Done done) { remove(id, done); });
    dialog->setBusyText("Deleting…");
    auto* input = form::input("Type delete to confirm", "confirmation");
    dialog->body()->addWidget(input);
    // textChanged fires only once the text changes, so the button has to start out disabled here.
    dialog->confirmButton()->setEnabled(false);
    connect(input, &QLineEdit::textChanged, dialog,
            [dialog](const QString& t) { dialog->confirmButton()->setEnabled(confirmationAccepted(t)); });
}

// Takes the same path as the dialog but passes no answered callback; a wrong word does nothing.
void PortfolioListScreen::confirmDelete(qint64 id, const QString& typed) {
    if (confirmationAccepted(typed)) remove(id);
}

void PortfolioListScreen::remove(qint64 id, const std::function<void(const QString&)>& answered) {
    portfolio_ops::deletePortfolio(*app_.service, id, this, [this, id, answered](const Reply& result) {
        const Reply r = result.withFallback("Failed to delete portfolio");
        // The dialog hears first, with an empty text for success, before the session below may
        // switch or log out.
        if (answered) answered(r ? QString() : r.error);
        if (!r) return banners_->setError(r.error);
        banners_->setSuccess("Portfolio deleted successfully");
        app_.session->refreshPortfolios();
        list_->reload();
        // Deleting a portfolio the user is not working in ends here.
        if (app_.session->portfolioId() != id) return;
        QJsonObject next;
        // There is no break, so the last other record wins: with ids 3, 5 and 8 and 5 deleted,
        // next is 8. The id is skipped because the records may still hold the deleted portfolio
        // while the reload is under way.
        for (const QJsonValue& v : portfolios())
            if (v.toObject().value("id").toInteger() != id) next = v.toObject();
        if (next.isEmpty()) return app_.session->forceLogout();
        app_.session->switchPortfolio(next);
    });
}
