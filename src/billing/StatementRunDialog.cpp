#include "StatementRunDialog.h"

#include "nav/AppContext.h"
#include "service/CreditNoteOperations.h"
#include "session/AuthSession.h"
#include "ui/DateRangePicker.h"
#include "ui/FormParts.h"

#include <QBoxLayout>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>

StatementRunDialog::StatementRunDialog(AppContext& app, QWidget* parent)
    : DialogFrame("Send statements", parent), app_(app) {
    setObjectName("statementRunDialog");
    setMinimumWidth(640); // the period picker whole
    setSubtitle("Each client who owes something or holds credit receives the period's statement of account.");
    period_ = new DateRangePicker;
    period_->setPreset(DateRange::ThisMonth);
    body()->addWidget(period_);
    progress_ = form::text("", "muted");
    progress_->setObjectName("statementRunProgress");
    progress_->setWordWrap(true);
    body()->addWidget(progress_);
    connect(addButton("Close"), &QPushButton::clicked, this, &QDialog::reject);
    send_ = addButton("Send statements", "primary");
    send_->setObjectName("sendStatements");
    connect(send_, &QPushButton::clicked, this, &StatementRunDialog::start);
}

void StatementRunDialog::start() {
    setError({});
    send_->setEnabled(false);
    progress_->setText("Finding the clients with a balance…");
    credit_note_ops::getClientsWithBalance(
        *app_.service, app_.session->portfolioId(), this, [this](const Reply& r) {
            if (!r) {
                send_->setEnabled(true);
                progress_->clear();
                return setError(r.errorOr("Failed to find the clients with a balance"));
            }
            clients_ = r.payload.value("clients").toArray();
            next_ = sent_ = 0;
            refused_.clear();
            sendNext();
        });
}

void StatementRunDialog::sendNext() {
    if (next_ >= clients_.size()) {
        send_->setEnabled(true);
        progress_->setText(QStringLiteral("%1 of %2 statements sent.").arg(sent_).arg(clients_.size()));
        if (!refused_.isEmpty()) setError("Not sent: " + refused_.join("; "));
        return;
    }
    const QJsonObject client = clients_.at(next_++).toObject();
    progress_->setText(QStringLiteral("Sending %1 of %2…").arg(next_).arg(clients_.size()));
    credit_note_ops::sendStatement(
        *app_.service, app_.session->portfolioId(), client.value("id").toInteger(), period_->fromIso(),
        period_->toIso(), this, [this, client](const Reply& r) {
            const QString company = client.value("company").toString();
            const QString name = company.isEmpty() ? client.value("first_name").toString() + ' ' +
                                                         client.value("last_name").toString()
                                                   : company;
            r ? void(++sent_) : refused_.append(name + ": " + r.errorOr("refused"));
            sendNext(); // one after another, as the service should see them
        });
}
