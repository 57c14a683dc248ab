/*
 * Collects an email address and a role and sends them as an invitation to the current portfolio.
 * The Send button follows the email text, so it is off until something other than spaces is typed.
 * A good reply emits invited() and then closes the dialog; a failed one leaves it open with a
 * message, the address and role still in place.
 */
#include "TaskInviteDialog.h"

#include "service/PortfolioOperations.h"
#include "session/AuthSession.h"
#include "ui/FormParts.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TaskInviteDialog::TaskInviteDialog(AppContext& app, QWidget* parent)
    : DialogFrame("Invite User to Portfolio", parent), app_(app) {
    setObjectName("taskInviteDialog");
    email_ = form::input("colleague@example.co.za", "inviteEmail");
    form::addField(body(), "Email", email_);
    role_ = new QComboBox;
    role_->setPlaceholderText("Select role");
    role_->addItem("Admin", "admin");
    role_->addItem("Editor", "editor");
    role_->addItem("Viewer", "viewer");
    // Index 1 is Editor, so a role is chosen from the start and the placeholder does not show.
    role_->setCurrentIndex(1);
    form::addField(body(), "Role", role_);
    send_ = addButton("Send Invite", "primary");
    send_->setEnabled(false);
    connect(addButton("Cancel"), &QPushButton::clicked, this, &QDialog::reject);
    connect(email_, &QLineEdit::textChanged, this,
            [this](const QString& t) { send_->setEnabled(!t.trimmed().isEmpty()); });
    connect(send_, &QPushButton::clicked, this, &TaskInviteDialog::send);
}

void TaskInviteDialog::send() {
    send_->setEnabled(false);
    send_->setText("Sending...");
    portfolio_ops::inviteUserToPortfolio(
        *app_.service, app_.session->portfolioId(),
        {{"email", email_->text().trimmed()}, {"role", role_->currentData().toString()}}, this,
        [this](const Reply& r) {
            send_->setEnabled(true);
            send_->setText("Send Invite");
            if (!r) {
                // Lower case makes the match ignore capitals. "already" is tested first, and an
                // error with neither word gets the general message.
                const QString e = r.error.toLower();
                return setError(e.contains("already")   ? "User already in portfolio"
                                : e.contains("invalid") ? "Invalid email or role"
                                                        : "Failed to send invitation");
            }
            emit invited();
            accept();
        });
}
