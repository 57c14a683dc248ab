#include "CategoryDialog.h"
#include "TimeScale.h"

#include "nav/AppContext.h"
#include "service/CatalogueOperations.h"
#include "session/AuthSession.h"
#include "ui/FormParts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

CategoryDialog::CategoryDialog(AppContext& app, const QJsonObject& category, QWidget* parent)
    : DialogFrame(category.isEmpty() ? "Add Service Group" : "Edit Category", parent), app_(app),
      category_(category) {
    const bool editing = !category.isEmpty();
    setObjectName(editing ? "editCategoryDialog" : "addCategoryDialog");
    setSubtitle(editing ? "Update category information" : "Create a new category for organizing services");
    setMinimumWidth(460);
    body()->addWidget(form::text(editing ? "Category Information" : "Group Information", "cardTitle"));
    name_ = form::input(editing ? QString() : "e.g. Consulting, Development, Design", "categoryName");
    name_->setMaxLength(255);
    name_->setText(category.value("name").toString());
    form::addField(body(), editing ? "Category Name" : "Group Name", name_, true);
    placeFieldError("name", name_);
    description_ = new QPlainTextEdit(category.value("description").toString());
    description_->setObjectName("categoryDescription");
    description_->setPlaceholderText("Describe this service group...");
    description_->setFixedHeight(80);
    form::addField(body(), "Description", description_);
    if (!editing) body()->addWidget(form::text("Optional description to help identify this group", "muted"));
    body()->addStretch();
    connect(addButton("Cancel"), &QPushButton::clicked, this, &QDialog::reject);
    save_ = addButton(editing ? "Save Changes" : "Create Group", "primary");
    save_->setObjectName("saveCategory");
    save_->setEnabled(!name_->text().trimmed().isEmpty());
    connect(name_, &QLineEdit::textChanged, save_,
            [this](const QString& t) { save_->setEnabled(!t.trimmed().isEmpty()); });
    connect(save_, &QPushButton::clicked, this, &CategoryDialog::save);
}

void CategoryDialog::setName(const QString& name) {
    name_->setText(name);
}
void CategoryDialog::setDescription(const QString& text) {
    description_->setPlainText(text);
}

void CategoryDialog::save() {
    if (name_->text().trimmed().isEmpty()) return;
    const bool editing = !category_.isEmpty();
    const QJsonObject body{{"name", name_->text().trimmed()},
                           {"description", description_->toPlainText().trimmed()}};
    setError({});
    save_->setEnabled(false);
    save_->setText(editing ? "Saving..." : "Creating...");
    const qint64 pid = app_.session->portfolioId();
    auto done = [this, editing, body](const Reply& r) {
        save_->setEnabled(true);
        save_->setText(editing ? "Save Changes" : "Create Group");
        if (!r) return showRefusal(r);
        const QJsonObject group = r.payload.value("category").toObject();
        if (!editing && group.isEmpty()) return setError("No category data returned from server");
        emit saved(group.isEmpty() ? body : group);
        if (editing) return accept();
        setSubtitle("Category created");
        QTimer::singleShot(timing::scaled(800), this, &QDialog::accept);
    };
    if (editing)
        catalogue_ops::updateCategory(*app_.service, pid, category_.value("id").toInteger(), body, this,
                                      done);
    else
        catalogue_ops::createCategory(*app_.service, pid, body, this, done);
}
