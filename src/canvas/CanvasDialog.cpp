#include "CanvasDialog.h"

#include "CanvasRules.h"
#include "nav/AppContext.h"
#include "service/CanvasOperations.h"
#include "session/AuthSession.h"
#include "ui/Notices.h"
#include "ui/TabbedForm.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace {
QList<FormTab> tabs() {
    QList<QPair<QString, QString>> statuses;
    for (const auto& s : canvas_rules::statuses())
        statuses << s;
    return {
        {"Basic Info",
         {FieldSpec::of("name", "Canvas Name *").hint("e.g., SaaS Product Launch 2025"),
          FieldSpec::of("version", "Version").hint("1.0").maxLengthOf(32),
          FieldSpec::of("description", "Description", FieldSpec::LongText)
              .hint("Brief description of this business model")
              .maxLengthOf(5000),
          FieldSpec::of("status", "Status", FieldSpec::Choice).options(statuses),
          FieldSpec::of("notes", "Notes", FieldSpec::LongText)
              .hint("Additional notes or comments")
              .maxLengthOf(5000)}},
        {"Building Blocks",
         {},
         "Define your customer segments, value propositions, channels, relationships, and key "
         "resources/activities/partners. You can add detailed items after creating the canvas.\n\nBuilding "
         "blocks can "
         "be managed in the full canvas view after creation"},
        {"Costs & Revenue",
         {},
         "Define your cost structure and revenue streams. You can add detailed financial items after "
         "creating the "
         "canvas.\n\nFinancial details can be managed in the full canvas view after creation"},
    };
}
} // namespace

CanvasDialog::CanvasDialog(AppContext& app, const QJsonObject& canvas, QWidget* parent)
    : DialogFrame(canvas.isEmpty() ? "Create New Canvas" : "Edit Canvas", parent), app_(app),
      canvas_(canvas_rules::withDefaults(canvas)) {
    setObjectName("canvasDialog");
    form_ = new TabbedForm(tabs());
    form_->saveButton()->hide(); // the dialog's own buttons save
    form_->setValues(canvas_);
    body()->addWidget(form_);
    connect(addButton("Cancel"), &QPushButton::clicked, this, &QDialog::reject);
    save_ = addButton(canvas.isEmpty() ? "Create Canvas" : "Update Canvas", "primary");
    save_->setObjectName("saveCanvas");
    connect(save_, &QPushButton::clicked, this, &CanvasDialog::submit);
    connect(form_, &TabbedForm::saved, this, [this](const QJsonObject& values) {
        QJsonObject body = canvas_rules::blocksOf(canvas_);
        for (const char* key : {"name", "version", "description", "status", "notes"})
            body.insert(key, values.value(key).toString().trimmed());
        const bool editing = canvas_.contains("id");
        if (canvas_.contains("revision"))
            body.insert("revision", canvas_.value("revision")); // refused if stale
        const QString label = save_->text();
        save_->setEnabled(false);
        save_->setText("Saving...");
        auto done = [this, editing, label](const Reply& r) {
            save_->setEnabled(true);
            save_->setText(label);
            if (!r) {
                showRefusal(r, "Failed to save canvas");
                app_.notices->notify(r.errorOr("Failed to save canvas"), {}, Notices::Variant::Destructive);
                return;
            }
            emit saved(editing ? "Canvas updated successfully" : "Canvas created successfully");
            accept();
        };
        const qint64 pid = app_.session->portfolioId(), user = app_.session->user().value("id").toInteger();
        if (editing)
            canvas_ops::updateCanvas(*app_.service, pid, user, canvas_.value("id").toInteger(), body, this,
                                     done);
        else
            canvas_ops::createCanvas(*app_.service, pid, user, body, this, done);
    });
    placeFieldError("name", form_->editor("name"));
}

void CanvasDialog::submit() {
    if (!save_->isEnabled()) return;
    setError({});
    if (app_.session->portfolioId() <= 0 || app_.session->user().value("id").toInteger() <= 0 ||
        form_->field("name").trimmed().isEmpty()) {
        setError("Please fill in required fields");
        app_.notices->notify("Please fill in required fields", {}, Notices::Variant::Destructive);
        return;
    }
    form_->save();
}
