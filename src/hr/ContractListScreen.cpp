#include "ContractListScreen.h"

#include "HrRules.h"
#include "SavePdf.h"
#include "SignatoryChooser.h"
#include "core/Formats.h"
#include "nav/Router.h"
#include "service/ContractOperations.h"
#include "service/ServiceClient.h"
#include "session/AuthSession.h"
#include "ui/Appearance.h"
#include "ui/ConfirmDialog.h"
#include "ui/DialogFrame.h"
#include "ui/FormParts.h"
#include "ui/Icons.h"
#include "ui/RecordListView.h"
#include "ui/StatusBanners.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {
QString dash(const QString& s) {
    return s.isEmpty() ? QStringLiteral("—") : s;
}

QList<RecordColumn> columns() {
    RecordColumn actions = RecordColumn::of("Actions", {}, 80).as(RecordColumn::Actions);
    actions.actions = {"menu"};
    actions.actionTips = {"Actions"};
    return {
        RecordColumn::computed(
            "ID", [](const QJsonObject& c) { return c.value("id").toVariant().toString(); }, 60),
        RecordColumn::computed(
            "Party",
            [](const QJsonObject& c) {
                return c.value("client_id").isNull() ? hr_rules::employeeName(c)
                                                     : dash(c.value("client_name").toString());
            },
            180),
        RecordColumn::of("Title", "title").emphasised(),
        RecordColumn::computed(
            "Type",
            [](const QJsonObject& c) { return hr_rules::typeLabel(c.value("document_type").toString()); },
            170),
        RecordColumn::computed(
            "Template",
            [](const QJsonObject& c) { return dash(c.value("template_id").toVariant().toString()); }, 90),
        RecordColumn::computed(
            "Status", [](const QJsonObject& c) { return dash(c.value("status").toString()); }, 110)
            .as(RecordColumn::Badge),
        actions,
    };
}
} // namespace

ContractListScreen::ContractListScreen(const ScreenArgs& args) : app_(args.app) {
    setObjectName("contractListScreen");
    auto* v = form::scrollPage(this);
    auto* top = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->addWidget(form::heading("Contracts"));
    titles->addWidget(form::line("Employee and client contract management"));
    top->addLayout(titles, 1);
    add_ = form::primary(" New Employee Contract");
    add_->setObjectName("newContract");
    add_->setIcon(icons::icon("plus", app_.appearance->colour("onPrimary")));
    connect(add_, &QPushButton::clicked, this,
            [this] { app_.router->navigate("/hr/contracts/create?type=" + audience_); });
    top->addWidget(add_, 0, Qt::AlignTop);
    v->addLayout(top);
    banners_ = new StatusBanners;
    v->addWidget(banners_);
    tabs_ = new QTabBar;
    tabs_->setObjectName("contractTabs");
    tabs_->setExpanding(false);
    tabs_->setDrawBase(false);
    tabs_->addTab("Employee Contracts");
    tabs_->addTab("Client Contracts");
    connect(tabs_, &QTabBar::currentChanged, this,
            [this](int i) { showAudience(i == 1 ? "client" : "employee"); });
    v->addWidget(tabs_);
    list_ = new RecordListView(columns());
    list_->table()->setObjectName("contractTable");
    list_->model()->setEmphasisColour(app_.appearance->colour("primary"));
    list_->setFailureText("Failed to load contracts");
    list_->setSource(
        [this](int, int, QObject* ctx, ReplyCallback done) {
            contract_ops::getContracts(*app_.service, app_.session->portfolioId(), ctx, std::move(done));
        },
        {"contracts", "items"}, 0);
    list_->onLoaded([this](const Reply&) { markReady(); });
    list_->onFailed([this](const QString&) { markReady(); });
    connect(list_, &RecordListView::actionRequested, this,
            [this] { app_.router->navigate("/hr/contracts/create?type=" + audience_); });
    connect(list_, &RecordListView::actionTriggered, this, [this](int, const QJsonObject& c) { rowMenu(c); });
    connect(list_, &RecordListView::activated, this, [this](const QJsonObject& c) { showDetails(c); });
    v->addWidget(list_);
    v->addStretch();
    connect(app_.session, &AuthSession::portfolioChanged, list_, &RecordListView::restart);
    showAudience("employee");
}

void ContractListScreen::showAudience(const QString& audience) {
    audience_ = audience;
    const bool client = audience == "client";
    add_->setText(client ? " New Client Contract" : " New Employee Contract");
    list_->setEmptyText(client ? "No client contracts" : "No employee contracts",
                        "Draft a contract, send it for signing and keep the signed copy.",
                        client ? "New Client Contract" : "New Employee Contract");
    list_->setFilter(
        [audience](const QJsonObject& c) { return c.value("contract_type").toString() == audience; });
    list_->restart();
}

void ContractListScreen::rowMenu(const QJsonObject& c) {
    QMenu menu(this);
    menu.addAction("View details", this, [this, c] { showDetails(c); });
    menu.addAction("Send signing link", this, [this, c] { sendForSigning(c); });
    menu.addAction("Download", this, [this, c] { download(c, false); });
    if (c.value("status").toString() == "signed")
        menu.addAction("Download signed PDF", this, [this, c] { download(c, true); });
    menu.addAction("Email PDF", this, [this, c] {
        contract_ops::emailContractPdf(*app_.service, app_.session->portfolioId(), c.value("id").toInteger(),
                                       c.value("status").toString() != "signed", this,
                                       [this](const Reply& r) {
                                           if (!r) return banners_->setError(r.error);
                                           banners_->setSuccess("Email sent");
                                       });
    });
    QAction* copy = menu.addAction("Copy Sign Link", this, [this, c] {
        QApplication::clipboard()->setText(links_.value(c.value("id").toInteger()));
        banners_->setSuccess("Sign link copied");
    });
    copy->setEnabled(links_.contains(c.value("id").toInteger()));
    menu.addAction("Delete", this, [this, c] { askDelete(c); });
    menu.exec(QCursor::pos());
}

SignatoryChooser* ContractListScreen::sendForSigning(const QJsonObject& c) {
    auto* chooser = new SignatoryChooser(app_, c, this);
    chooser->setAttribute(Qt::WA_DeleteOnClose);
    const qint64 id = c.value("id").toInteger();
    connect(chooser, &SignatoryChooser::sent, this, [this, id](const Reply& r) {
        links_.insert(id, r.field("sign_link").toString());
        banners_->setSuccess("Signing link sent");
        list_->restart();
    });
    chooser->open();
    return chooser;
}

void ContractListScreen::download(const QJsonObject& c, bool signedCopy) {
    const QString file =
        QStringLiteral("contract-%1%2.pdf").arg(c.value("id").toInteger()).arg(signedCopy ? "-signed" : "");
    contract_ops::downloadContractPdf(
        *app_.service, app_.session->portfolioId(), c.value("id").toInteger(), !signedCopy, this,
        [this, file](const Reply& r) { hr_pdf::save(app_, r, file, this, banners_); });
}

void ContractListScreen::showDetails(const QJsonObject& c) {
    auto* d = new DialogFrame(QStringLiteral("Contract #%1 Details").arg(c.value("id").toInteger()), this);
    d->setObjectName("contractDetails");
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setSubtitle(c.value("title").toString("Contract details"));
    QString meta;
    const auto line = [&meta](const QString& k, const QString& v) { meta += k + " " + dash(v) + "\n"; };
    line("Status:", c.value("status").toString());
    line("Version:", c.value("version").toVariant().toString());
    line("Template:", c.value("template_id").toVariant().toString());
    line(c.value("client_id").isNull() ? "Employee:" : "Client:", c.value("party_name").toString());
    line("Created:", formats::shortDate(c.value("created_at").toString()));
    line("Updated:", formats::shortDate(c.value("updated_at").toString()));
    line("Expires:", formats::shortDate(c.value("sign_token_expires_at").toString()));
    line("Signed At:", c.value("signed_at").toString());
    line("Signed By:", c.value("signed_by_name").toString());
    if (!c.value("decline_reason").toString().isEmpty())
        line("Declined:", c.value("decline_reason").toString());
    line("SHA-256 shown:", c.value("sent_pdf_sha256").toString());
    auto* metaLabel = form::text(meta.trimmed(), "contractMeta");
    metaLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    metaLabel->setWordWrap(true);
    d->body()->addWidget(metaLabel);
    QString history;
    for (const QJsonValue& e : c.value("history").toArray())
        history += e.toObject().value("event").toString() + " — " + e.toObject().value("at").toString() +
                   "  " + e.toObject().value("detail").toString() + "\n";
    d->body()->addWidget(form::text("History"));
    auto* historyLabel =
        form::text(history.isEmpty() ? "Not sent yet." : history.trimmed(), "contractHistory");
    historyLabel->setWordWrap(true);
    d->body()->addWidget(historyLabel);
    d->body()->addWidget(form::text("Signing Link"));
    const QString link = links_.value(c.value("id").toInteger());
    if (link.isEmpty()) {
        d->body()->addWidget(form::line("No signing token. Send link to generate."));
    } else {
        auto* shown = form::text(link, "contractLink");
        shown->setWordWrap(true);
        shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
        d->body()->addWidget(shown);
        auto* row = new QHBoxLayout;
        auto* copy = new QPushButton("Copy Link");
        connect(copy, &QPushButton::clicked, this, [this, link] {
            QApplication::clipboard()->setText(link);
            banners_->setSuccess("Sign link copied");
        });
        auto* open = new QPushButton("Open Link");
        connect(open, &QPushButton::clicked, this, [link] { QDesktopServices::openUrl(QUrl(link)); });
        row->addWidget(copy);
        row->addWidget(open);
        row->addStretch();
        d->body()->addLayout(row);
    }
    d->body()->addWidget(form::text("Documents"));
    auto* docs = new QHBoxLayout;
    auto* unsignedCopy = new QPushButton("Download unsigned");
    connect(unsignedCopy, &QPushButton::clicked, this, [this, c] { download(c, false); });
    docs->addWidget(unsignedCopy);
    if (c.value("status").toString() == "signed") {
        auto* signedCopy = new QPushButton("Download signed PDF");
        connect(signedCopy, &QPushButton::clicked, this, [this, c] { download(c, true); });
        docs->addWidget(signedCopy);
    } else {
        docs->addWidget(form::line("Not signed yet."));
    }
    docs->addStretch();
    d->body()->addLayout(docs);
    d->body()->addWidget(form::text("Body"));
    auto* body = new QTextBrowser;
    body->setOpenLinks(false);
    body->setMinimumHeight(220);
    // The service cleaned the body through its allow-list when it was stored.
    body->setHtml(c.value("body_html").toString("<p>No body</p>"));
    d->body()->addWidget(body);
    auto* close = d->addButton("Close", "primary");
    connect(close, &QPushButton::clicked, d, &QDialog::accept);
    d->resize(640, 620);
    d->open();
}

void ContractListScreen::askDelete(const QJsonObject& c) {
    const qint64 id = c.value("id").toInteger();
    ConfirmDialog::ask(this, "Delete contract", "Delete this contract?", "Delete",
                       [this, id](ConfirmDialog::Done done) {
                           contract_ops::deleteContract(*app_.service, app_.session->portfolioId(), id, this,
                                                        [this, done](const Reply& r) {
                                                            done(r ? QString() : r.error);
                                                            if (!r) return;
                                                            banners_->setSuccess("Contract deleted");
                                                            list_->restart();
                                                        });
                       });
}
