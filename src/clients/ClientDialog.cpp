#include "ClientDialog.h"
#include "app/Router.h"

#include "ClientRules.h"
#include "identity/AuthSession.h"
#include "service/ClientOperations.h"
#include "service/Envelope.h"
#include "ui/FormParts.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

namespace {
const QStringList kStepTitles = {"Personal Information", "Company Information", "Address Information",
                                 "Business Terms & Notes"};
}

ClientDialog::ClientDialog(AppContext& app, Mode mode, const QJsonObject& client, QWidget* parent)
    : QDialog(parent), app_(app), mode_(mode), client_(client) {
    setObjectName(mode == Mode::Create ? "newClientDialog" : "clientEditDialog");
    setWindowTitle(mode == Mode::Create ? "Add New Client" : "Edit Client");
    setModal(true);
    resize(760, 520);
    form::keepOnScreen(this);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    auto* side = new QFrame;
    side->setObjectName("dialogSide");
    side->setFixedWidth(220);
    auto* sv = new QVBoxLayout(side);
    sv->setContentsMargins(24, 28, 24, 28);
    sv->setSpacing(14);
    auto* title = form::heading(windowTitle());
    title->setObjectName("dialogSideTitle");
    sv->addWidget(title);
    stepLabel_ = form::line({});
    stepLabel_->setObjectName("stepLabel");
    sv->addWidget(stepLabel_);
    for (const QString& t : kStepTitles) {
        auto* dot = new QLabel("●  " + t);
        dot->setObjectName("stepDot");
        dot->setWordWrap(true);
        dots_ << dot;
        sv->addWidget(dot);
    }
    sv->addStretch();
    row->addWidget(side);

    auto* main = new QVBoxLayout;
    main->setContentsMargins(28, 28, 28, 20);
    main->setSpacing(12);
    steps_ = new QStackedWidget;
    steps_->addWidget(page(kStepTitles[0], {{"first_name", "First Name", true},
                                            {"last_name", "Last Name", true},
                                            {"email", "Email Address", true},
                                            {"phone", "Phone Number", false}}));
    steps_->addWidget(page(kStepTitles[1], {{"company", "Company Name", true}}));
    steps_->addWidget(page(kStepTitles[2], {{"address", "Street Address", true},
                                            {"city", "City", true},
                                            {"state", "State", true},
                                            {"zip_code", "ZIP Code", true},
                                            {"country", "Country", false}}));
    steps_->addWidget(
        page(kStepTitles[3], {{"payment_terms", "Payment Terms", false}, {"notes", "Notes", false}}));
    main->addWidget(form::scrolling(steps_), 1);
    error_ = new QLabel;
    error_->setObjectName("errorText");
    error_->setWordWrap(true);
    error_->hide();
    main->addWidget(error_);
    auto* buttons = new QHBoxLayout;
    back_ = new QPushButton("Back");
    auto* cancel = new QPushButton("Cancel");
    next_ = form::primary("Next");
    next_->setObjectName("next");
    save_ = form::primary(mode == Mode::Create ? "Create Client" : "Update Client");
    save_->setObjectName("save");
    buttons->addWidget(back_);
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(next_);
    buttons->addWidget(save_);
    main->addLayout(buttons);
    row->addLayout(main, 1);
    connect(back_, &QPushButton::clicked, this, &ClientDialog::back);
    connect(next_, &QPushButton::clicked, this, &ClientDialog::next);
    connect(save_, &QPushButton::clicked, this, &ClientDialog::submit);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    load(mode == Mode::Create ? client_rules::entryDefaults() : client_rules::editValues(client));
    auto edited = [this] {
        setError({});
        showStep(steps_->currentIndex());
    };
    for (QWidget* w : inputs_) {
        if (auto* e = qobject_cast<QLineEdit*>(w)) connect(e, &QLineEdit::textChanged, this, edited);
        if (auto* t = qobject_cast<QPlainTextEdit*>(w))
            connect(t, &QPlainTextEdit::textChanged, this, edited);
        if (auto* c = qobject_cast<QComboBox*>(w)) connect(c, &QComboBox::currentIndexChanged, this, edited);
    }
    showStep(0);
}

QWidget* ClientDialog::page(const QString& title, const QList<std::tuple<QString, QString, bool>>& fields) {
    auto* w = new QWidget;
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(12);
    v->addWidget(form::heading(title));
    for (const auto& [field, label, required] : fields) {
        QWidget* input;
        if (field == "payment_terms") {
            auto* c = new QComboBox;
            c->setMinimumHeight(38);
            for (const auto& [days, text] : client_rules::paymentTerms())
                c->addItem(text, days);
            input = c;
        } else if (field == "notes") {
            auto* t = new QPlainTextEdit;
            t->setFixedHeight(110);
            input = t;
        } else {
            input = form::input({});
        }
        input->setObjectName(field);
        inputs_.insert(field, input);
        form::addField(v, label, input, required);
    }
    v->addStretch();
    return w;
}

void ClientDialog::setField(const QString& f, const QString& value) {
    QWidget* w = inputs_.value(f);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(value);
    else if (auto* t = qobject_cast<QPlainTextEdit*>(w))
        t->setPlainText(value);
    else if (auto* c = qobject_cast<QComboBox*>(w))
        c->setCurrentIndex(std::max(0, c->findData(value.toInt())));
}

QString ClientDialog::field(const QString& f) const {
    QWidget* w = inputs_.value(f);
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* t = qobject_cast<QPlainTextEdit*>(w)) return t->toPlainText();
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentData().toString();
    return {};
}

QJsonObject ClientDialog::formValues() const {
    QJsonObject form;
    for (const QString& f : client_rules::formFields())
        form.insert(f, f == "payment_terms" ? QJsonValue(field(f).toInt()) : QJsonValue(field(f)));
    return form;
}

void ClientDialog::load(const QJsonObject& values) {
    for (const QString& f : client_rules::formFields())
        setField(f, values.value(f).toVariant().toString());
}

int ClientDialog::step() const {
    return steps_->currentIndex() + 1;
}
bool ClientDialog::canGoOn() const {
    return client_rules::missingInStep(step(), formValues()).isEmpty();
}
QString ClientDialog::error() const {
    return error_->isVisible() ? error_->text() : QString();
}

void ClientDialog::setError(const QString& text) {
    error_->setText(text);
    error_->setVisible(!text.isEmpty());
}

void ClientDialog::showStep(int index) {
    steps_->setCurrentIndex(index);
    stepLabel_->setText(QStringLiteral("Step %1 of 4").arg(index + 1));
    for (int i = 0; i < dots_.size(); ++i) {
        dots_[i]->setProperty("state", i < index ? "done" : i == index ? "current" : "todo");
        dots_[i]->style()->unpolish(dots_[i]);
        dots_[i]->style()->polish(dots_[i]);
    }
    const bool last = index == 3;
    next_->setVisible(!last);
    save_->setVisible(last);
    back_->setEnabled(index > 0 && !busy_);
    next_->setEnabled(canGoOn() && !busy_);
    save_->setEnabled(canGoOn() && !busy_);
}

void ClientDialog::next() {
    if (!canGoOn()) return setError("Please fill in all required fields before continuing.");
    if (step() < 4) showStep(step());
}

void ClientDialog::back() {
    setError({});
    if (step() > 1) showStep(step() - 2);
}

void ClientDialog::submit() {
    if (busy_) return;
    const qint64 pid = app_.session->portfolio().value("id").toInteger();
    if (pid <= 0) return setError("No portfolio selected. Please select a portfolio first.");
    for (int s = 1; s <= 4; ++s)
        if (!client_rules::missingInStep(s, formValues()).isEmpty())
            return setError("Please fill in all required fields.");
    busy_ = true;
    save_->setText(mode_ == Mode::Create ? "Creating..." : "Updating...");
    showStep(steps_->currentIndex());
    auto done = [this](const ServiceResult& r) { finished(r); };
    if (mode_ == Mode::Create)
        client_ops::createClient(*app_.service, pid, formValues(), this, done);
    else
        client_ops::updateClient(*app_.service, pid, client_.value("id").toInteger(), formValues(), this,
                                 done);
}

void ClientDialog::finished(const ServiceResult& r) {
    busy_ = false;
    save_->setText(mode_ == Mode::Create ? "Create Client" : "Update Client");
    showStep(steps_->currentIndex());
    const QString fallback = mode_ == Mode::Create ? "Failed to create client. Please try again."
                                                   : "Failed to update client. Please try again.";
    if (!r.ok) return setError(r.error.isEmpty() ? fallback : envelope::normaliseError(r.error));
    const QJsonObject reply = r.envelope();
    if (!reply.value("success").toBool()) return setError(fallback);
    if (mode_ == Mode::Create) {
        QJsonObject client = reply.value("data").toObject().value("client").toObject();
        if (client.isEmpty()) client = reply.value("message").toObject().value("client").toObject();
        if (client.isEmpty()) return setError(fallback);
        emit created(client);
        load(client_rules::entryDefaults());
        showStep(0);
    } else {
        QJsonObject merged = client_;
        const QJsonObject form = formValues();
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
