#include "SignatoryChooser.h"

#include "core/Formats.h"
#include "service/ContractOperations.h"
#include "session/AuthSession.h"
#include "ui/FormParts.h"

#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

SignatoryChooser::SignatoryChooser(AppContext& app, const QJsonObject& contract, QWidget* parent)
    : DialogFrame("Choose Signatory", parent), app_(app), contract_(contract),
      group_(new QButtonGroup(this)) {
    setObjectName("signatoryChooser");
    setSubtitle("Select which employer signature to apply before sending the signing link.");
    list_ = new QVBoxLayout;
    body()->addLayout(list_);
    const QString title = contract.value("title").toString();
    body()->addWidget(form::line(
        "Contract: " + (title.isEmpty() ? "#" + contract.value("id").toVariant().toString() : title)));
    auto* cancel = addButton("Cancel");
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    send_ = addButton("Send Link", "primary");
    send_->setObjectName("sendLink");
    connect(send_, &QPushButton::clicked, this, &SignatoryChooser::send);
    load();
}

void SignatoryChooser::load() {
    auto* loading = form::line("Loading signatures…");
    list_->addWidget(loading);
    send_->setEnabled(false);
    contract_ops::getEmployerSignatures(
        *app_.service, app_.session->portfolioId(), this, [this, loading](const Reply& r) {
            delete loading;
            if (!r) return setError(r.error);
            const QJsonArray all = r.list({"signatures", "items"});
            if (all.isEmpty())
                return list_->addWidget(form::line("No employer signatures found. Create one first."));
            for (const QJsonValue& v : all) {
                const QJsonObject s = v.toObject();
                const QString position = s.value("position").toString();
                auto* choice = new QRadioButton(
                    s.value("name").toString() + (s.value("is_default").toBool() ? "  (Default)" : "") +
                    "\n" + (position.isEmpty() ? QStringLiteral("—") : position) + " · " +
                    (s.value("signature_path").isNull() ? "No Image" : "With image") +
                    " · Created: " + formats::shortDate(s.value("created_at").toString()));
                group_->addButton(choice, int(s.value("id").toInteger()));
                list_->addWidget(choice);
                if (s.value("is_default").toBool() || group_->buttons().size() == 1) choice->setChecked(true);
            }
            send_->setEnabled(true);
        });
}

void SignatoryChooser::send() {
    if (contract_.value("id").toInteger() <= 0) return setError("No contract selected");
    if (group_->checkedId() < 0) return setError("Select an employer signature");
    send_->setEnabled(false);
    send_->setText("Sending…");
    contract_ops::sendForSigning(*app_.service, app_.session->portfolioId(),
                                 contract_.value("id").toInteger(), group_->checkedId(), this,
                                 [this](const Reply& r) {
                                     send_->setEnabled(true);
                                     send_->setText("Send Link");
                                     if (!r) return showRefusal(r);
                                     emit sent(r);
                                     accept();
                                 });
}
