#include "LeadDialog.h"

#include "LeadChoices.h"
#include "service/LeadOperations.h"
#include "session/AuthSession.h"
#include "ui/Notices.h"

namespace {
QList<FormStep> steps() {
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

LeadDialog::LeadDialog(AppContext& app, const QJsonObject& lead, QWidget* parent)
    : StepFormDialog(lead.isEmpty() ? "Create New Lead" : "Edit Lead", steps(), parent), app_(app),
      id_(lead.value("id").toInteger()) {
    setObjectName("leadDialog");
    QJsonObject values = lead;
    values.remove("notes"); // the form does not show the lead's notes
    if (values.value("lead_source").toString().isEmpty()) values.insert("lead_source", "website");
    setValues(values);
    setSubmitText(id_ ? "Update Lead" : "Create Lead");
    connect(this, &StepFormDialog::submitted, this, &LeadDialog::save);
}

void LeadDialog::save(const QJsonObject& values) {
    if (values.value("first_name").toString().trimmed().isEmpty() ||
        values.value("last_name").toString().trimmed().isEmpty() ||
        values.value("email").toString().trimmed().isEmpty())
        return setError("Please fill in all required fields");
    setBusy(true, "Saving...");
    const qint64 pid = app_.session->portfolioId();
    const qint64 user = app_.session->user().value("id").toInteger();
    auto done = [this](const Reply& r) {
        setBusy(false);
        if (!r) {
            setError(r.error.isEmpty() ? "Failed to save lead" : r.error);
            setFieldErrors(r.fieldErrors);
            app_.notices->status("Failed to save lead", Notices::Kind::Error);
            return;
        }
        app_.notices->status(id_ ? "Lead updated successfully" : "Lead created successfully",
                             Notices::Kind::Success);
        emit saved(r.payload.value("lead").toObject());
        accept();
    };
    const QJsonObject body = lead_choices::leadBody(values);
    if (id_)
        lead_ops::updateLead(*app_.service, pid, user, id_, body, this, done);
    else
        lead_ops::createLead(*app_.service, pid, user, body, this, done);
}
