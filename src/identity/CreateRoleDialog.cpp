#include "CreateRoleDialog.h"

#include "RoleGrants.h"
#include "RoleTemplates.h"
#include "service/Reply.h"
#include "service/RoleOperations.h"
#include "service/ServiceClient.h"
#include "session/AuthSession.h"
#include "ui/FormParts.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// A template to start from: its name over its description, both wrapping with the dialog's width.
class TemplateCard : public QPushButton {
public:
    TemplateCard(const QString& title, const QString& text) {
        setProperty("templateCard", true);
        setCursor(Qt::PointingHandCursor);
        auto* v = new QVBoxLayout(this);
        v->setContentsMargins(12, 8, 12, 8);
        v->setSpacing(2);
        for (auto* label : {form::text(title, "fieldLabel"), form::text(text, "muted")}) {
            label->setTextFormat(Qt::PlainText);
            label->setAttribute(Qt::WA_TransparentForMouseEvents);
            v->addWidget(label);
        }
        setAccessibleName(title);
        setAccessibleDescription(text);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    }
    QSize sizeHint() const override { return layout()->sizeHint(); }
    QSize minimumSizeHint() const override { return layout()->minimumSize(); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return layout()->totalHeightForWidth(width); }
};
} // namespace

CreateRoleDialog::CreateRoleDialog(AppContext& app, QStringList definitionKeys, QJsonArray roles,
                                   QWidget* parent)
    : DialogFrame("Create New Role", parent), app_(app), keys_(std::move(definitionKeys)),
      roles_(std::move(roles)) {
    setObjectName("createRoleDialog");
    stack_ = new QStackedWidget;
    stack_->addWidget(templateStep());
    stack_->addWidget(detailsStep());
    body()->addWidget(stack_);
    cancel_ = addButton("Cancel");
    back_ = addButton("Back");
    create_ = addButton("Create Role", "primary");
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(back_, &QPushButton::clicked, this, [this] { showStep(0); });
    connect(create_, &QPushButton::clicked, this, &CreateRoleDialog::create);
    connect(name_, &QLineEdit::textChanged, this,
            [this] { create_->setEnabled(!name_->text().trimmed().isEmpty()); });
    create_->setEnabled(false);
    showStep(0);
    resize(560, 640);
}

QWidget* CreateRoleDialog::templateStep() {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(form::text("Choose Your Starting Point", "cardTitle"));
    v->addWidget(form::text("Select a template or start from scratch", "muted"));
    auto card = [this, v](const QString& id, const QString& title, const QString& text, qsizetype n,
                          int index) {
        auto* b =
            new TemplateCard(title + (n ? QStringLiteral("   ·   %1 permissions").arg(n) : QString()), text);
        b->setObjectName("template:" + id);
        connect(b, &QPushButton::clicked, this, [this, index] { choose(index); });
        v->addWidget(b);
    };
    card("custom", "Custom Role", "Start from scratch and configure everything yourself", 0, -1);
    for (int i = 0; i < role_templates::all().size(); ++i) {
        const auto& t = role_templates::all().at(i);
        card(t.id, t.name, t.description, role_templates::keysFor(t, keys_).size(), i);
    }
    picked_ = form::text({}, "muted");
    picked_->hide();
    v->addWidget(picked_);
    v->addStretch();
    return page;
}

QWidget* CreateRoleDialog::detailsStep() {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    v->addWidget(form::text("Role Details", "cardTitle"));
    name_ = form::input("e.g., Manager, Editor, Viewer", "roleName");
    form::addField(v, "Role Name", name_, true);
    placeFieldError("name", name_);
    description_ = form::input("Describe what this role can do and who should have it...", "roleDescription");
    form::addField(v, "Description", description_);
    v->addWidget(form::text("Help your team understand what this role is for", "muted"));
    isDefault_ = new QCheckBox("Set as default role");
    isDefault_->setObjectName("roleIsDefault");
    v->addWidget(isDefault_);
    v->addWidget(form::text("New users will automatically be assigned this role when they join", "muted"));
    ready_ = form::text({}, "muted");
    ready_->hide();
    v->addWidget(ready_);
    progress_ = form::text({}, "muted");
    progress_->hide();
    v->addWidget(progress_);
    v->addStretch();
    return page;
}

void CreateRoleDialog::showStep(int step) {
    stack_->setCurrentIndex(step);
    setSubtitle(step == 0 ? "Step 1 of 2: Choose Template" : "Step 2 of 2: Configure Details");
    back_->setVisible(step == 1);
    create_->setVisible(step == 1);
    cancel_->setVisible(step == 0);
}

void CreateRoleDialog::choose(int index) {
    chosen_ = index;
    if (index < 0) {
        name_->clear();
        description_->clear();
        ready_->hide();
        picked_->hide();
    } else {
        const auto& t = role_templates::all().at(index);
        const qsizetype n = role_templates::keysFor(t, keys_).size();
        name_->setText(t.name);
        description_->setText(t.description);
        picked_->setText(
            QStringLiteral("Template selected: %1 with %2 pre-configured permissions. Moving to next step...")
                .arg(t.name)
                .arg(n));
        picked_->show();
        ready_->setText(QStringLiteral("Ready to create: %1 role with %2 pre-configured permissions. You can "
                                       "customize permissions after creation.")
                            .arg(t.name)
                            .arg(n));
        ready_->show();
    }
    QTimer::singleShot(300, this, [this] { showStep(1); });
}

void CreateRoleDialog::reject() {
    if (!busy_) DialogFrame::reject();
}

void CreateRoleDialog::create() {
    const QString name = name_->text().trimmed();
    if (name.isEmpty()) return;
    busy_ = true;
    create_->setEnabled(false);
    back_->setEnabled(false);
    create_->setText("Creating...");
    setError({});
    const qint64 pid = app_.session->portfolioId();
    const QJsonObject role{{"name", name},
                           {"description", description_->text().trimmed()},
                           {"is_default", isDefault_->isChecked()}};
    role_ops::createRole(*app_.service, pid, role, this, [this, name](const Reply& r) {
        if (!r) {
            busy_ = false;
            showRefusal(r);
            create_->setText("Create Role");
            create_->setEnabled(true);
            back_->setEnabled(true);
            return;
        }
        qint64 id = r.payload.value("role").toObject().value("id").toInteger();
        if (!id) id = r.payload.value("id").toInteger();
        for (const QJsonValue& v : roles_) // without an id, the role of that name listed when submitted
            if (!id && v.toObject().value("name").toString().compare(name, Qt::CaseInsensitive) == 0)
                id = v.toObject().value("id").toInteger();
        grant(id, name);
    });
}

void CreateRoleDialog::grant(qint64 roleId, const QString& name) {
    auto done = [this, roleId, name] {
        busy_ = false;
        emit created(roleId, name);
        accept();
    };
    if (chosen_ < 0 || !roleId) return done();
    const QStringList keys = role_templates::keysFor(role_templates::all().at(chosen_), keys_);
    progress_->show();
    role_grants::inTurn(
        *app_.service, app_.session->portfolioId(), roleId, keys, true, this,
        [this](int n, int total) {
            progress_->setText(
                n == 0 ? QStringLiteral("Creating role and configuring permissions...\nPreparing %1 "
                                        "permissions...")
                             .arg(total)
                       : QStringLiteral("Creating role and configuring permissions...\n%1 of %2 "
                                        "permissions configured")
                             .arg(n)
                             .arg(total));
        },
        done);
}
