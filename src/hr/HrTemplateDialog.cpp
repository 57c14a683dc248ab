#include "HrTemplateDialog.h"

#include "RichTextEditor.h"
#include "service/HrDocumentOperations.h"
#include "session/AuthSession.h"
#include "ui/FormParts.h"
#include "ui/WheelGuard.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

HrTemplateDialog::HrTemplateDialog(AppContext& app, const QString& kind, const QJsonObject& existing,
                                   QWidget* parent)
    : DialogFrame(
          QStringLiteral("%1 %2 Template")
              .arg(existing.isEmpty() ? "Create" : "Edit", kind == "contracts" ? "Contract" : "Policy"),
          parent),
      app_(app), kind_(kind), id_(existing.value("id").toInteger()) {
    setObjectName("hrTemplateDialog");
    setSubtitle(existing.isEmpty() ? "Fill in the template information and content"
                                   : "Update the template content.");
    if (kind == "contracts") {
        orientation_ = new QComboBox;
        orientation_->addItem("Portrait", "portrait");
        orientation_->addItem("Landscape", "landscape");
        orientation_->setCurrentIndex(existing.value("default_orientation").toString() == "landscape" ? 1
                                                                                                      : 0);
        wheel_guard::install(orientation_);
        form::addField(DialogFrame::body(), "Orientation", orientation_);
    } else {
        policyType_ = form::input("e.g., code_of_conduct", "templateType");
        policyType_->setText(existing.value("policy_type").toString());
        form::addField(DialogFrame::body(), "Policy Type", policyType_);
    }
    title_ = form::input("e.g., Employee Code of Conduct", "templateTitle");
    title_->setText(existing.value("title").toString());
    form::addField(DialogFrame::body(), "Title", title_, true);
    placeFieldError("title", title_);
    body_ = new RichTextEditor("Enter your template content here...");
    body_->setHtml(existing.value("body_html").toString(existing.value("body").toString()));
    form::addField(DialogFrame::body(), "Body Content", body_, true);
    placeFieldError("body_html", body_);
    connect(addButton("Cancel"), &QPushButton::clicked, this, &QDialog::reject);
    auto* save = addButton(existing.isEmpty() ? "Create Template" : "Save Changes", "primary");
    save->setObjectName("saveTemplate");
    connect(save, &QPushButton::clicked, this, &HrTemplateDialog::save);
    resize(760, 640);
}

void HrTemplateDialog::save() {
    if (title_->text().trimmed().isEmpty()) return setError("Title required");
    QJsonObject body{{"title", title_->text().trimmed()}, {"body_html", body_->html()}};
    if (orientation_) body.insert("default_orientation", orientation_->currentData().toString());
    if (policyType_) body.insert("policy_type", policyType_->text().trimmed());
    const qint64 pid = app_.session->portfolioId();
    auto done = [this](const Reply& r) {
        if (!r) return showRefusal(r);
        emit saved();
        accept();
    };
    if (id_)
        hr_document_ops::updateTemplate(*app_.service, pid, kind_, id_, body, this, std::move(done));
    else
        hr_document_ops::createTemplate(*app_.service, pid, kind_, body, this, std::move(done));
}
