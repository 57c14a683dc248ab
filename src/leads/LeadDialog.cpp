/*
 * Creates or edits a lead through a three-tab form. The id taken from the lead passed in decides
 * the mode: 0 means create, anything else means update. The submit button and submit() both ask
 * the form to save; the form then emits its values, and save() checks them, builds the body and
 * sends it. The dialog closes only after a successful reply, so a refused save keeps what was
 * typed.
 */
#include "LeadDialog.h"

#include "LeadChoices.h"
#include "service/LeadOperations.h"
#include "session/AuthSession.h"
#include "ui/Notices.h"
#include "ui/TabbedForm.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Describes the form's tabs and fields. The first text of a field is its key, under which the
// lead's value is filled in and later handed to save(), so it has to match the lead's JSON names.
// The three fields marked true are the same three that save() checks.
QList<FormTab> tabs() {
    using F = FieldSpec;
    return {
        {"Basic Info",
         {F::of("first_name", "First Name", F::Text, true).hint("John"),
          F::of("last_name", "Last Name", F::Text, true).hint("Doe").besidePrevious(),
          F::of("email", "Email", F::Email, true).hint("john.doe@example.co.za"),
          F::of("phone", "Phone", F::Phone).hint("+1234567890"),
          F::of("lead_source", "Lead Source", F::Choice).options(lead_choices::formSources())}},
        {"Company Details",
         {F::of("company", "Company").hint("Acme Corp"), F::of("job_title", "Job Title").hint("CEO"),
          F::of("industry", "Industry").hint("Technology"),
          F::of("company_size", "Company Size", F::Choice)
              .hint("Select size")
              .options(lead_choices::companySizes()),
          F::of("annual_revenue", "Annual Revenue", F::Money).hint("5000000"),
          F::of("budget_range", "Budget Range", F::Choice)
              .hint("Select range")
              .options(lead_choices::budgetRanges())}},
        {"Additional",
         {F::of("timeline", "Timeline", F::Choice).hint("Select timeline").options(lead_choices::timelines()),
          F::of("country", "Country").hint("South Africa"),
          F::of("city", "City").hint("Johannesburg").besidePrevious(), F::of("website", "Website", F::Url),
          F::of("linkedin_url", "LinkedIn URL", F::Url),
          F::of("notes", "Notes", F::LongText).hint("Additional notes...").maxLengthOf(5000)}},
    };
}
} // namespace

// An empty lead has no "id", which reads as 0 and so gives the create mode.
LeadDialog::LeadDialog(AppContext& app, const QJsonObject& lead, QWidget* parent)
    : DialogFrame(lead.isEmpty() ? "Create New Lead" : "Edit Lead", parent), app_(app),
      id_(lead.value("id").toInteger()) {
    setObjectName("leadDialog");
    setMinimumWidth(560);
    form_ = new TabbedForm(tabs());
    form_->saveButton()->hide(); // the dialog's own buttons save
    body()->addWidget(form_);
    QJsonObject values = lead;
    values.remove("notes"); // the form does not show the lead's notes
    // Without a source the form starts on "website". This holds for an existing lead with an empty
    // source too, so saving it stores that value.
    if (values.value("lead_source").toString().isEmpty()) values.insert("lead_source", "website");
    form_->setValues(values);
    buttons()->addStretch();
    connect(addButton("Cancel"), &QPushButton::clicked, this, &QDialog::reject);
    submit_ = addButton(id_ ? "Update Lead" : "Create Lead", "primary");
    submit_->setObjectName("saveLead");
    // The button does not call save() directly. It goes through the form, whose saved signal
    // delivers the values.
    connect(submit_, &QPushButton::clicked, form_, &TabbedForm::save);
    connect(form_, &TabbedForm::saved, this, &LeadDialog::save);
}

void LeadDialog::setField(const QString& key, const QString& text) {
    form_->setField(key, text);
}

void LeadDialog::submit() {
    form_->save();
}

// Sends the form's values as a new lead or an update. A first name, last name or email made only
// of spaces counts as missing, and nothing is sent.
void LeadDialog::save(const QJsonObject& values) {
    if (values.value("first_name").toString().trimmed().isEmpty() ||
        values.value("last_name").toString().trimmed().isEmpty() ||
        values.value("email").toString().trimmed().isEmpty())
        return setError("Please fill in all required fields");
    // Clears the message of an earlier attempt before the new one starts.
    setError({});
    // Disabled until the reply arrives, so a second press cannot send the same lead twice.
    submit_->setEnabled(false);
    submit_->setText("Saving...");
    const qint64 pid = app_.session->portfolioId();
    const qint64 user = app_.session->user().value("id").toInteger();
    // Shared by both requests. The button is restored first, on either outcome, so that a refused
    // save can be corrected and sent again.
    auto done = [this](const Reply& r) {
        submit_->setEnabled(true);
        submit_->setText(id_ ? "Update Lead" : "Create Lead");
        if (!r) {
            setError(r.error.isEmpty() ? "Failed to save lead" : r.error);
            form_->setFieldErrors(r.fieldErrors);
            app_.notices->status("Failed to save lead", Notices::Kind::Error);
            return;
        }
        app_.notices->status(id_ ? "Lead updated successfully" : "Lead created successfully",
                             Notices::Kind::Success);
        // The saved lead is announced before the dialog closes.
        emit saved(r.payload.value("lead").toObject());
        accept();
    };
    const QJsonObject body = lead_choices::leadBody(values);
    if (id_)
        lead_ops::updateLead(*app_.service, pid, user, id_, body, this, done);
    else
        lead_ops::createLead(*app_.service, pid, user, body, this, done);
}
