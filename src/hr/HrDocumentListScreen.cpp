#include "HrDocumentListScreen.h"

#include "HrRules.h"
#include "SavePdf.h"
#include "core/Formats.h"
#include "nav/Router.h"
#include "service/HrDocumentOperations.h"
#include "service/ServiceClient.h"
#include "session/AuthSession.h"
#include "ui/Appearance.h"
#include "ui/ConfirmDialog.h"
#include "ui/FormParts.h"
#include "ui/Icons.h"
#include "ui/RecordListView.h"
#include "ui/StatusBanners.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QList<RecordColumn> columns() {
    RecordColumn actions = RecordColumn::of("Actions", {}, 80).as(RecordColumn::Actions);
    actions.actions = {"menu"};
    actions.actionTips = {"Actions"};
    return {
        RecordColumn::computed(
            "ID", [](const QJsonObject& d) { return d.value("id").toVariant().toString(); }, 60),
        RecordColumn::computed("Employee", hr_rules::employeeName, 180),
        RecordColumn::computed(
            "Type",
            [](const QJsonObject& d) { return hr_rules::typeLabel(d.value("policy_type").toString()); }, 160),
        RecordColumn::of("Title", "title").emphasised(),
        RecordColumn::computed("Status", hr_rules::status, 120).as(RecordColumn::Badge),
        RecordColumn::computed(
            "Acknowledged",
            [](const QJsonObject& d) {
                const QString at = d.value("acknowledged_at").toString();
                return at.isEmpty() ? QStringLiteral("—") : formats::shortDate(at);
            },
            150),
        actions,
    };
}
} // namespace

HrDocumentListScreen::HrDocumentListScreen(const ScreenArgs& args) : app_(args.app) {
    setObjectName("hrDocumentListScreen");
    auto* v = form::scrollPage(this);
    auto* top = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->addWidget(form::heading("Documentation"));
    titles->addWidget(form::line("Employee documents and policies"));
    top->addLayout(titles, 1);
    auto* add = form::primary(" New Document");
    add->setObjectName("newDocument");
    add->setIcon(icons::icon("plus", app_.appearance->colour("onPrimary")));
    connect(add, &QPushButton::clicked, this, [this] { app_.router->navigate("/hr/documentation/create"); });
    top->addWidget(add, 0, Qt::AlignTop);
    v->addLayout(top);
    banners_ = new StatusBanners;
    v->addWidget(banners_);

    list_ = new RecordListView(columns());
    list_->table()->setObjectName("hrDocumentTable");
    list_->model()->setEmphasisColour(app_.appearance->colour("primary"));
    list_->setEmptyText("No documents found", "Issue a policy, letter or warning to an employee.",
                        "New Document");
    list_->setFailureText("Failed to load documents");
    list_->setSource(
        [this](int, int, QObject* ctx, ReplyCallback done) {
            hr_document_ops::getPolicies(*app_.service, app_.session->portfolioId(), ctx, std::move(done));
        },
        {"policies", "items"}, 0);
    list_->onLoaded([this](const Reply&) { markReady(); });
    list_->onFailed([this](const QString&) { markReady(); });
    connect(list_, &RecordListView::actionRequested, this,
            [this] { app_.router->navigate("/hr/documentation/create"); });
    connect(list_, &RecordListView::actionTriggered, this, [this](int, const QJsonObject& d) { rowMenu(d); });
    connect(list_, &RecordListView::activated, this, [this](const QJsonObject& d) { rowMenu(d); });
    v->addWidget(list_);
    v->addStretch();
    connect(app_.session, &AuthSession::portfolioChanged, list_, &RecordListView::restart);
    list_->restart();
}

void HrDocumentListScreen::rowMenu(const QJsonObject& d) {
    QMenu menu(this);
    menu.addAction("Send acknowledgment link", this, [this, d] { sendLink(d); });
    menu.addAction("Download PDF", this, [this, d] { downloadPdf(d); });
    menu.addAction("Email PDF", this, [this, d] { emailPdf(d); });
    menu.addAction("Delete", this, [this, d] { askDelete(d); });
    menu.exec(QCursor::pos());
}

void HrDocumentListScreen::sendLink(const QJsonObject& d) {
    hr_document_ops::sendPolicy(*app_.service, app_.session->portfolioId(), d.value("id").toInteger(), this,
                                [this](const Reply& r) {
                                    if (!r) return banners_->setError(r.error);
                                    banners_->setSuccess("Acknowledgment link sent");
                                    list_->restart();
                                });
}

void HrDocumentListScreen::downloadPdf(const QJsonObject& d) {
    const QString file = QStringLiteral("policy-%1.pdf").arg(d.value("id").toInteger());
    hr_document_ops::downloadPolicyPdf(
        *app_.service, app_.session->portfolioId(), d.value("id").toInteger(), this,
        [this, file](const Reply& r) { hr_pdf::save(app_, r, file, this, banners_); });
}

void HrDocumentListScreen::emailPdf(const QJsonObject& d) {
    hr_document_ops::emailPolicyPdf(*app_.service, app_.session->portfolioId(), d.value("id").toInteger(),
                                    this, [this](const Reply& r) {
                                        if (!r) return banners_->setError(r.error);
                                        banners_->setSuccess("PDF emailed");
                                    });
}

void HrDocumentListScreen::askDelete(const QJsonObject& d) {
    const qint64 id = d.value("id").toInteger();
    ConfirmDialog::ask(this, "Delete document", "Delete this policy?", "Delete",
                       [this, id](ConfirmDialog::Done done) {
                           hr_document_ops::deletePolicy(*app_.service, app_.session->portfolioId(), id, this,
                                                         [this, done](const Reply& r) {
                                                             done(r ? QString() : r.error);
                                                             if (!r) return;
                                                             banners_->setSuccess("Policy deleted");
                                                             list_->restart();
                                                         });
                       });
}
