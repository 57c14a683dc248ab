#include "ProjectCancelDialog.h"

#include "ProjectRules.h"
#include "service/ProjectOperations.h"
#include "session/AuthSession.h"
#include "ui/FormParts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ProjectCancelDialog::ProjectCancelDialog(AppContext& app, const QJsonObject& project, QWidget* parent)
    : DialogFrame("Cancel Project", parent), app_(app), project_(project) {
    setObjectName("projectCancelDialog");
    auto* text = new QLabel("This will mark the project as cancelled. To confirm, type <b>cancel</b> below.");
    text->setTextFormat(Qt::RichText); // fixed text: no record's words in it
    text->setWordWrap(true);
    body()->addWidget(text);
    field_ = form::input("Type cancel to confirm", "cancelConfirm");
    body()->addWidget(field_);
    auto* close = addButton("Close");
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    confirm_ = addButton("Cancel Project", "danger");
    confirm_->setObjectName("confirmCancel");
    confirm_->setEnabled(false);
    connect(field_, &QLineEdit::textChanged, this,
            [this](const QString& t) { confirm_->setEnabled(project_rules::confirmsCancel(t)); });
    connect(confirm_, &QPushButton::clicked, this, [this] {
        confirm_->setEnabled(false);
        confirm_->setText("Cancelling…");
        project_ops::updateProject(
            *app_.service, app_.session->portfolioId(), project_.value("id").toInteger(),
            {{"status", "cancelled"}}, this,
            [this](const Reply& r) {
                confirm_->setText("Cancel Project");
                confirm_->setEnabled(true);
                if (!r) return setError(r.error);
                emit cancelled();
                accept();
            },
            "Failed to cancel project");
    });
}
