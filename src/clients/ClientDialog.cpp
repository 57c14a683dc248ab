#include "ClientDialog.h"
#include "nav/Router.h"

#include "ClientRules.h"
#include "PortfolioOptions.h"
#include "Rules.h"
#include "service/ClientOperations.h"
#include "session/AuthSession.h"

namespace {
QList<QPair<QString, QString>> provinces() {
    QList<QPair<QString, QString>> o;
    for (const QString& p : portfolio_options::provinces())
        o.append({p, p});
    return o;
}

bool southAfrican(const QJsonObject& values) {
    const QString country = values.value("country").toString().trimmed();
    return country.isEmpty() || country.compare("South Africa", Qt::CaseInsensitive) == 0;
}

FieldSpec vatNumber() {
    FieldSpec f = FieldSpec::of("vat_number", "VAT Number").hint("4123456789").besidePrevious();
    f.check = [](const QJsonObject& values) {
        const QString typed = values.value("vat_number").toString().trimmed();
        return typed.isEmpty() || rules::vatNumber(typed) ? QString() : rules::vatNumberMessage();
    };
    return f;
}

FieldSpec postalCode() {
    FieldSpec f = FieldSpec::of("zip_code", "Postal Code", FieldSpec::Text, true).hint("8001");
    f.check = [](const QJsonObject& values) {
        const QString typed = values.value("zip_code").toString().trimmed();
        return typed.isEmpty() || !southAfrican(values) || rules::isPostalCode(typed)
                   ? QString()
                   : QStringLiteral("A South African postal code has four digits, such as 8001.");
    };
    return f;
}

QList<FormStep> steps() {
    using F = FieldSpec;
    QList<QPair<QString, QString>> terms;
    for (const auto& [days, text] : client_rules::paymentTerms())
        terms.append({QString::number(days), text});
    return {
        {"Personal Information",
         {F::of("first_name", "First Name", F::Text, true),
          F::of("last_name", "Last Name", F::Text, true).besidePrevious(),
          F::of("email", "Email Address", F::Email, true), F::of("phone", "Phone Number", F::Phone)}},
        {"Company Information",
         {F::of("company", "Company Name").note("Leave empty for a person who buys in their own name."),
          vatNumber()}},
        {"Address Information",
         {F::of("address", "Street Address", F::Text, true), F::of("city", "City", F::Text, true),
          F::of("state", "Province", F::Choice, true)
              .hint("Select province")
              .options(provinces())
              .besidePrevious(),
          postalCode(), F::of("country", "Country").besidePrevious()}},
        {"Business Terms & Notes",
         {F::of("payment_terms", "Payment Terms", F::Choice).options(terms),
          F::of("notes", "Notes", F::LongText).maxLengthOf(2000)}},
    };
}
} // namespace

ClientDialog::ClientDialog(AppContext& app, Mode mode, const QJsonObject& client, QWidget* parent)
    : StepFormDialog(mode == Mode::Create ? "Add New Client" : "Edit Client", steps(), parent), app_(app),
      mode_(mode), client_(client) {
    setObjectName(mode == Mode::Create ? "newClientDialog" : "clientEditDialog");
    setModal(true);
    setSubmitText(mode == Mode::Create ? "Create Client" : "Update Client");
    setValues(mode == Mode::Create ? client_rules::entryDefaults() : client_rules::editValues(client));
    connect(this, &StepFormDialog::submitted, this, &ClientDialog::save);
}

void ClientDialog::save(QJsonObject form) {
    const qint64 pid = app_.session->portfolioId();
    if (pid <= 0) return setError("No portfolio selected. Please select a portfolio first.");
    form.insert("payment_terms", form.value("payment_terms").toString().toInt());
    setBusy(true, mode_ == Mode::Create ? "Creating..." : "Updating...");
    auto done = [this, form](const Reply& r) { finished(r, form); };
    if (mode_ == Mode::Create)
        client_ops::createClient(*app_.service, pid, form, this, done);
    else
        client_ops::updateClient(*app_.service, pid, client_.value("id").toInteger(), form, this, done);
}

void ClientDialog::finished(const Reply& r, const QJsonObject& form) {
    setBusy(false);
    if (!r) return showRefusal(r);
    if (mode_ == Mode::Create) {
        const QJsonObject client = r.payload.value("client").toObject();
        if (client.isEmpty()) return setError("Failed to create client. Please try again.");
        emit created(client);
        setValues(client_rules::entryDefaults());
        restart();
    } else {
        QJsonObject merged = client_;
        for (auto it = form.begin(); it != form.end(); ++it)
            merged.insert(it.key(), it.value());
        merged.insert("company_name", form.value("company"));
        emit updated(merged);
    }
    accept();
}

void openNewClient(AppContext& app, QWidget* window) {
    auto* dialog = new NewClientDialog(app, window);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &ClientDialog::created, window, [&app](const QJsonObject& client) {
        const qint64 id = client.value("id").toInteger();
        app.router->navigate(id > 0 ? QStringLiteral("/clients/%1").arg(id) : QStringLiteral("/clients"));
    });
    dialog->open();
}
