#include "HrTemplatesScreen.h"

#include "HrTemplateDialog.h"
#include "service/HrDocumentOperations.h"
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
#include <QTabBar>
#include <QVBoxLayout>

namespace {
QList<RecordColumn> columns() {
    RecordColumn actions = RecordColumn::of("Actions", {}, 100).as(RecordColumn::Actions);
    actions.actions = {"document", "x"};
    actions.actionTips = {"Edit", "Delete"};
    return {
        RecordColumn::computed(
            "ID", [](const QJsonObject& t) { return t.value("id").toVariant().toString(); }, 60),
        RecordColumn::computed(
            "Type",
            [](const QJsonObject& t) {
                return t.contains("default_orientation") ? t.value("default_orientation").toString("portrait")
                                                         : t.value("policy_type").toString();
            },
            200),
        RecordColumn::of("Title", "title").emphasised(),
        actions,
    };
}
} // namespace

HrTemplatesScreen::HrTemplatesScreen(const ScreenArgs& args) : app_(args.app) {
    setObjectName("hrTemplatesScreen");
    auto* v = form::scrollPage(this);
    auto* top = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->addWidget(form::heading("Templates"));
    titles->addWidget(form::line("Manage policy and contract templates"));
    top->addLayout(titles, 1);
    auto* add = form::primary(" New Template");
    add->setObjectName("newTemplate");
    add->setIcon(icons::icon("plus", app_.appearance->colour("onPrimary")));
    connect(add, &QPushButton::clicked, this, [this] { openEditor(); });
    top->addWidget(add, 0, Qt::AlignTop);
    v->addLayout(top);
    banners_ = new StatusBanners;
    v->addWidget(banners_);
    tabs_ = new QTabBar;
    tabs_->setObjectName("templateTabs");
    tabs_->setExpanding(false);
    tabs_->setDrawBase(false);
    tabs_->addTab("Policy Templates");
    tabs_->addTab("Contract Templates");
    connect(tabs_, &QTabBar::currentChanged, this,
            [this](int i) { showKind(i == 1 ? "contracts" : "policies"); });
    v->addWidget(tabs_);
    list_ = new RecordListView(columns());
    list_->table()->setObjectName("templateTable");
    list_->model()->setEmphasisColour(app_.appearance->colour("primary"));
    list_->setSource(
        [this](int, int, QObject* ctx, ReplyCallback done) {
            hr_document_ops::getTemplates(*app_.service, app_.session->portfolioId(), kind_, ctx,
                                          std::move(done));
        },
        {"templates", "items"}, 0);
    list_->onLoaded([this](const Reply&) { markReady(); });
    list_->onFailed([this](const QString&) { markReady(); });
    connect(list_, &RecordListView::activated, this, [this](const QJsonObject& t) { openEditor(t); });
    connect(list_, &RecordListView::actionTriggered, this, [this](int action, const QJsonObject& t) {
        if (action == 0)
            openEditor(t);
        else
            askDelete(t);
    });
    connect(list_, &RecordListView::actionRequested, this, [this] { openEditor(); });
    v->addWidget(list_);
    v->addStretch();
    connect(app_.session, &AuthSession::portfolioChanged, list_, &RecordListView::restart);
    showKind("policies");
}

void HrTemplatesScreen::showKind(const QString& kind) {
    kind_ = kind;
    list_->setEmptyText(kind == "contracts" ? "No contract templates found" : "No policy templates found", {},
                        "New Template");
    list_->setFailureText(kind == "contracts" ? "Failed to load contract templates"
                                              : "Failed to load policy templates");
    list_->restart();
}

HrTemplateDialog* HrTemplatesScreen::openEditor(const QJsonObject& existing) {
    auto* dialog = new HrTemplateDialog(app_, kind_, existing, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    const bool editing = !existing.isEmpty();
    connect(dialog, &HrTemplateDialog::saved, this, [this, editing] {
        const QString word = kind_ == "contracts" ? "Contract" : "Policy";
        banners_->setSuccess(word + (editing ? " template updated" : " template created"));
        list_->restart();
    });
    dialog->open();
    return dialog;
}

void HrTemplatesScreen::askDelete(const QJsonObject& existing) {
    const qint64 id = existing.value("id").toInteger();
    ConfirmDialog::ask(this, "Delete template", "Delete this template?", "Delete",
                       [this, id](ConfirmDialog::Done done) {
                           hr_document_ops::deleteTemplate(*app_.service, app_.session->portfolioId(), kind_,
                                                           id, this, [this, done](const Reply& r) {
                                                               done(r ? QString() : r.error);
                                                               if (!r) return;
                                                               banners_->setSuccess("Template deleted");
                                                               list_->restart();
                                                           });
                       });
}
