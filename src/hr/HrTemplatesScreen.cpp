#include "HrTemplatesScreen.h"

#include "EmployerSignatureDialog.h"
#include "HrTemplateDialog.h"
#include "service/ContractOperations.h"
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
QList<RecordColumn> signatureColumns() {
    RecordColumn actions = RecordColumn::of("Actions", {}, 80).as(RecordColumn::Actions);
    actions.actions = {"x"};
    actions.actionTips = {"Delete"};
    return {
        RecordColumn::computed(
            "ID", [](const QJsonObject& s) { return s.value("id").toVariant().toString(); }, 60),
        RecordColumn::of("Name", "name").emphasised(),
        RecordColumn::of("Position", "position", 200),
        RecordColumn::computed(
            "Default", [](const QJsonObject& s) { return s.value("is_default").toBool() ? "Default" : ""; },
            100)
            .as(RecordColumn::Badge),
        RecordColumn::computed(
            "Signature",
            [](const QJsonObject& s) {
                return s.value("signature_path").isNull() ? "No Image" : "Image stored";
            },
            130),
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
    add_ = form::primary(" New Policy");
    add_->setObjectName("newTemplate");
    add_->setIcon(icons::icon("plus", app_.appearance->colour("onPrimary")));
    connect(add_, &QPushButton::clicked, this, [this] {
        if (kind_ == "signatures")
            openSignatureSheet();
        else
            openEditor();
    });
    top->addWidget(add_, 0, Qt::AlignTop);
    v->addLayout(top);
    banners_ = new StatusBanners;
    v->addWidget(banners_);
    auto* help = form::link("How Template Management Works");
    help->setObjectName("templateHelp");
    auto* helpText = form::line(
        "1. Create Templates: Build reusable templates for policies and contracts. Use AI generation for "
        "quick "
        "setup or create from scratch. Templates can include placeholders that auto-fill with "
        "employee/client "
        "data.\n\n2. Policy Templates: Create templates for employee handbooks, remote work policies, code "
        "of "
        "conduct, leave policies, and more. These can be used when creating employee documents.\n\n3. "
        "Contract "
        "Templates: Build templates for employment contracts, service agreements, NDAs, and client "
        "contracts. Set "
        "default orientation (portrait/landscape) for PDF generation.\n\n4. Employer Signatures: Manage "
        "digital "
        "signatures for contracts. Draw signatures using the canvas, set default signatures, and they'll "
        "automatically be applied when sending contracts for signing.\n\n💡 Tip: Use AI to generate template "
        "boilerplate, then customize with your company's specific terms, placeholders like [Employee Name], "
        "[Start Date], and legal requirements.");
    helpText->setObjectName("templateHelpText");
    helpText->setWordWrap(true);
    helpText->hide();
    connect(help, &QPushButton::clicked, helpText,
            [helpText] { helpText->setVisible(!helpText->isVisible()); });
    v->addWidget(help, 0, Qt::AlignLeft);
    v->addWidget(helpText);
    tabs_ = new QTabBar;
    tabs_->setObjectName("templateTabs");
    tabs_->setExpanding(false);
    tabs_->setDrawBase(false);
    tabs_->addTab("Policy Templates");
    tabs_->addTab("Contract Templates");
    tabs_->addTab("Signatures");
    connect(tabs_, &QTabBar::currentChanged, this, [this](int i) {
        showKind(i == 2 ? "signatures" : i == 1 ? "contracts" : "policies");
    });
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
    signatures_ = new RecordListView(signatureColumns());
    signatures_->table()->setObjectName("signatureTable");
    signatures_->model()->setEmphasisColour(app_.appearance->colour("primary"));
    signatures_->setEmptyText("No signatures found", "Add the signature contracts are sent with.",
                              "New Signature");
    signatures_->setFailureText("Failed to load signatures");
    signatures_->setSource(
        [this](int, int, QObject* ctx, ReplyCallback done) {
            contract_ops::getEmployerSignatures(*app_.service, app_.session->portfolioId(), ctx,
                                                std::move(done));
        },
        {"signatures", "items"}, 0);
    connect(signatures_, &RecordListView::actionRequested, this, [this] { openSignatureSheet(); });
    connect(signatures_, &RecordListView::actionTriggered, this,
            [this](int, const QJsonObject& s) { askDeleteSignature(s); });
    signatures_->hide();
    v->addWidget(signatures_);
    v->addStretch();
    connect(app_.session, &AuthSession::portfolioChanged, this, [this] {
        list_->restart();
        if (kind_ == "signatures") signatures_->restart();
    });
    showKind("policies");
}

EmployerSignatureDialog* HrTemplatesScreen::openSignatureSheet() {
    auto* dialog = new EmployerSignatureDialog(app_, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &EmployerSignatureDialog::saved, this, [this] {
        banners_->setSuccess("Employer signature created");
        signatures_->restart();
    });
    dialog->open();
    return dialog;
}

void HrTemplatesScreen::askDeleteSignature(const QJsonObject& s) {
    const qint64 id = s.value("id").toInteger();
    ConfirmDialog::ask(
        this, "Delete signature", "Delete this signature?", "Delete", [this, id](ConfirmDialog::Done done) {
            contract_ops::deleteEmployerSignature(*app_.service, app_.session->portfolioId(), id, this,
                                                  [this, done](const Reply& r) {
                                                      done(r ? QString() : r.error);
                                                      if (!r) return;
                                                      banners_->setSuccess("Signature deleted");
                                                      signatures_->restart();
                                                  });
        });
}

void HrTemplatesScreen::showKind(const QString& kind) {
    kind_ = kind;
    add_->setText(kind == "signatures"  ? " New Signature"
                  : kind == "contracts" ? " New Contract"
                                        : " New Policy");
    list_->setVisible(kind != "signatures");
    signatures_->setVisible(kind == "signatures");
    if (kind == "signatures") return signatures_->restart();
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
