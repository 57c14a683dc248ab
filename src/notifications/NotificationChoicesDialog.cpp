#include "NotificationChoicesDialog.h"

#include "service/NotificationOperations.h"
#include "service/ServiceClient.h"
#include "session/AuthSession.h"
#include "ui/FormParts.h"
#include "ui/WheelGuard.h"

#include <QComboBox>
#include <QJsonObject>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QList<QPair<QString, QString>> kKinds{
    {"quote_answered", "A client answered a quote"},
    {"payment_received", "An online payment arrived"},
    {"document_acknowledged", "A document was acknowledged or signed"},
    {"leave_requested", "A leave request waits"},
    {"payroll_processed", "A payroll run was processed automatically"},
    {"import_failed", "An import failed"}};
} // namespace

NotificationChoicesDialog::NotificationChoicesDialog(AppContext& app, QWidget* parent)
    : DialogFrame("What reaches you", parent), app_(app) {
    setObjectName("notificationChoices");
    setSubtitle("For each kind: nothing, a notification in the program, or that and an e-mail.");
    for (const auto& [kind, label] : kKinds) {
        auto* combo = new QComboBox;
        combo->setObjectName("choice-" + kind);
        combo->addItem("Off", "off");
        combo->addItem("In the program", "program");
        combo->addItem("In the program and by e-mail", "program_and_email");
        combo->setEnabled(false); // until the member's choices are read
        form::addField(body(), label, combo);
        choices_.insert(kind, combo);
    }
    wheel_guard::install(this);
    auto* cancel = addButton("Cancel");
    auto* save = addButton("Save", "primary");
    save->setObjectName("saveChoices");
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(save, &QPushButton::clicked, this, &NotificationChoicesDialog::save);
    notification_ops::getPreferences(
        *app_.service, app_.session->portfolioId(), this, [this](const Reply& r) {
            if (!r) {
                setError(r.errorOr("Failed to load your choices"));
                return;
            }
            const QJsonObject mine = r.payload.value("preferences").toObject();
            for (auto it = choices_.begin(); it != choices_.end(); ++it) {
                choose(it.key(), mine.value(it.key()).toObject().value("delivery").toString());
                it.value()->setEnabled(true);
            }
        });
}

void NotificationChoicesDialog::choose(const QString& kind, const QString& delivery) {
    if (QComboBox* c = choices_.value(kind)) c->setCurrentIndex(std::max(0, c->findData(delivery)));
}

void NotificationChoicesDialog::save() {
    QJsonObject body;
    for (auto it = choices_.begin(); it != choices_.end(); ++it)
        if (it.value()->isEnabled()) body.insert(it.key(), it.value()->currentData().toString());
    if (body.isEmpty()) return; // the choices were never read: nothing to save over them
    notification_ops::savePreferences(*app_.service, app_.session->portfolioId(), body, this,
                                      [this](const Reply& r) {
                                          if (!r) {
                                              showRefusal(r, "Failed to save your choices");
                                              return;
                                          }
                                          emit saved();
                                          accept();
                                      });
}
