#include "PortfolioDialog.h"

#include "AuthSession.h"
#include "PortfolioRules.h"
#include "core/Formats.h"
#include "service/Envelope.h"
#include "service/PortfolioOperations.h"
#include "service/ServiceClient.h"
#include "ui/FormParts.h"
#include "ui/Icons.h"
#include "ui/Notices.h"
#include "ui/RemoteImage.h"
#include "ui/StatusBanners.h"

#include <QColorDialog>
#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
constexpr qint64 kLogoLimit = 5 * 1024 * 1024;
const QStringList kStepNames = {"Business", "Contact", "Address", "Settings"};

QComboBox* choice(const QList<QPair<QString, QString>>& options, const QString& placeholder = {}) {
    auto* c = new QComboBox;
    c->setMinimumHeight(38);
    if (!placeholder.isEmpty()) c->addItem(placeholder, QString());
    for (const auto& [value, label] : options)
        c->addItem(label, value);
    return c;
}

QList<QPair<QString, QString>> same(const QStringList& values) {
    QList<QPair<QString, QString>> o;
    for (const QString& v : values)
        o.append({v, v});
    return o;
}

QString pageTitle(const QString& title, const QString& line, QVBoxLayout* layout) {
    layout->addWidget(form::heading(title));
    layout->addWidget(form::line(line));
    return title;
}
} // namespace

PortfolioDialog::PortfolioDialog(AppContext& app, Mode mode, const QJsonObject& portfolio, QWidget* parent)
    : QDialog(parent), app_(app), mode_(mode), portfolio_(portfolio) {
    setObjectName(mode == Mode::Create ? "createPortfolioDialog" : "editPortfolioDialog");
    setWindowTitle(mode == Mode::Create ? "Create New Portfolio" : "Edit Portfolio");
    setModal(true);
    resize(640, 680);
    form::keepOnScreen(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(28, 24, 28, 20);
    layout->setSpacing(12);
    layout->addWidget(form::heading(windowTitle()));
    stepLabel_ = form::line({});
    stepLabel_->setObjectName("stepLabel");
    layout->addWidget(stepLabel_);
    if (mode == Mode::Create) {
        progress_ = new QProgressBar;
        progress_->setRange(0, 4);
        progress_->setTextVisible(false);
        progress_->setFixedHeight(6);
        layout->addWidget(progress_);
    }
    steps_ = new QStackedWidget;
    steps_->addWidget(businessStep());
    steps_->addWidget(contactStep());
    steps_->addWidget(addressStep());
    steps_->addWidget(settingsStep());
    layout->addWidget(form::scrolling(steps_), 1); // the steps scroll; the buttons below stay in view
    banners_ = new StatusBanners;
    layout->addWidget(banners_);
    hint_ = form::line("Please fill in all required fields before continuing.");
    hint_->setObjectName("hint");
    layout->addWidget(hint_);
    auto* buttons = new QHBoxLayout;
    back_ = new QPushButton("Back");
    cancel_ = new QPushButton("Cancel");
    next_ = form::primary(mode == Mode::Create ? "Next Step" : "Next");
    next_->setObjectName("nextStep");
    save_ = form::primary(mode == Mode::Create ? "Create Portfolio" : "Update Portfolio");
    save_->setObjectName("save");
    buttons->addWidget(back_);
    buttons->addStretch();
    buttons->addWidget(cancel_);
    buttons->addWidget(next_);
    buttons->addWidget(save_);
    layout->addLayout(buttons);
    connect(back_, &QPushButton::clicked, this, &PortfolioDialog::back);
    connect(next_, &QPushButton::clicked, this, &PortfolioDialog::next);
    connect(save_, &QPushButton::clicked, this, &PortfolioDialog::submit);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    load(mode == Mode::Create ? portfolio_rules::creationDefaults() : portfolio_rules::editValues(portfolio));
    if (mode == Mode::Edit) {
        const QString logo = portfolio_rules::logoUrl(portfolio, true);
        if (!logo.isEmpty()) {
            logoLine_->setText("Current logo");
            removeLogo_->setText("Remove current");
            removeLogo_->show();
            auto* image = new RemoteImage(app_.service->network(), 64, {}, logoPreview_);
            image->load(logo);
        }
    }
    for (QWidget* w : inputs_) {
        if (auto* e = qobject_cast<QLineEdit*>(w))
            connect(e, &QLineEdit::textChanged, this, &PortfolioDialog::refreshButtons);
        if (auto* c = qobject_cast<QComboBox*>(w))
            connect(c, &QComboBox::currentIndexChanged, this, &PortfolioDialog::refreshButtons);
    }
    auto* name = qobject_cast<QLineEdit*>(inputs_.value("name"));
    auto* trading = qobject_cast<QLineEdit*>(inputs_.value("trading_name"));
    tradingFollowsName_ = trading->text().isEmpty();
    connect(trading, &QLineEdit::textEdited, this,
            [this, trading] { tradingFollowsName_ = trading->text().isEmpty(); });
    connect(name, &QLineEdit::textChanged, this, [this, trading](const QString& t) {
        if (tradingFollowsName_) trading->setText(t);
    });
    showStep(0);
}

void PortfolioDialog::addInput(QFormLayout* form, const QString& field, const QString& label, QWidget* input,
                               bool required) {
    input->setObjectName(field);
    inputs_.insert(field, input);
    form->addRow(form::fieldLabel(label, required), input);
}

QWidget* PortfolioDialog::businessStep() {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    pageTitle("Business Information", "Tell us about your business", v);
    auto* f = new QFormLayout;
    f->setRowWrapPolicy(QFormLayout::WrapAllRows);
    f->setVerticalSpacing(8);
    addInput(f, "name", "Portfolio Name", form::input("My Business Portfolio"), true);
    auto* description = new QPlainTextEdit;
    description->setPlaceholderText("Add bank details or payment instructions clients should use (optional)");
    description->setFixedHeight(70);
    addInput(f, "description", "Payment Instructions (Banking Details)", description, false);
    addInput(f, "trading_name", "Trading Name", form::input("ABC Trading Co"), true);
    addInput(f, "company_type", "Company Type", choice(portfolio_rules::companyTypes()), true);
    addInput(f, "industry", "Industry", choice(same(portfolio_rules::industries()), "Select industry"), true);
    addInput(f, "registration_number", "Registration Number", form::input("2023/123456/07"), false);
    addInput(f, "tax_number", "Tax Number", form::input("9876543210"), false);
    addInput(f, "registration_date", "Registration Date", form::input("YYYY-MM-DD"), mode_ == Mode::Create);
    v->addLayout(f);
    v->addStretch();
    return page;
}

QWidget* PortfolioDialog::contactStep() {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    pageTitle("Contact Information", "How can clients reach you?", v);
    auto* f = new QFormLayout;
    f->setRowWrapPolicy(QFormLayout::WrapAllRows);
    addInput(f, "phone_number", "Phone Number", form::input("+27123456789"), true);
    addInput(f, "email", "Email Address", form::input("accounts@yourbusiness.co.za"), true);
    auto* website = form::input("https://www.yourbusiness.co.za");
    addInput(f, "website_url", "Website URL", website, false);
    f->addRow(form::line("Expected form: https://www.yourbusiness.co.za"));
    connect(website, &QLineEdit::editingFinished, this, &PortfolioDialog::checkWebsite);
    v->addLayout(f);
    v->addStretch();
    return page;
}

QWidget* PortfolioDialog::addressStep() {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    pageTitle("Address Information", "Where is your business located?", v);
    auto* f = new QFormLayout;
    f->setRowWrapPolicy(QFormLayout::WrapAllRows);
    addInput(f, "address_street", "Street Address", form::input("123 Business Street"), true);
    addInput(f, "address_city", "City", form::input("Cape Town"), true);
    addInput(f, "address_province", "Province", choice(same(portfolio_rules::provinces()), "Select province"),
             true);
    addInput(f, "address_postal_code", "Postal Code", form::input("8001"), true);
    auto* country = form::input({});
    country->setReadOnly(true);
    addInput(f, "address_country", "Country", country, false);
    v->addLayout(f);
    v->addStretch();
    return page;
}

QWidget* PortfolioDialog::settingsStep() {
    auto* page = new QWidget;
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);
    pageTitle("Preferences & Settings", "Customize your portfolio", v);
    auto* f = new QFormLayout;
    f->setRowWrapPolicy(QFormLayout::WrapAllRows);
    addInput(f, "currency", "Currency", choice(portfolio_rules::currencies()), false);
    addInput(f, "timezone", "Timezone", choice(same(portfolio_rules::timezones())), false);
    auto* colours = new QHBoxLayout;
    for (const auto& [field, label] : QList<QPair<QString, QString>>{{"color_primary", "Primary Color"},
                                                                     {"color_secondary", "Secondary Color"},
                                                                     {"color_tertiary", "Accent Color"}}) {
        auto* box = new QVBoxLayout;
        box->addWidget(form::line(label));
        auto* row = new QHBoxLayout;
        auto* swatch = new QPushButton;
        swatch->setFixedSize(34, 34);
        auto* text = form::input("#000000");
        text->setObjectName(field);
        inputs_.insert(field, text);
        auto paint = [swatch, text] {
            if (QColor(text->text()).isValid())
                swatch->setStyleSheet(
                    QStringLiteral("background: %1; border-radius: 6px; border: 1px solid #00000030;")
                        .arg(text->text()));
        };
        connect(text, &QLineEdit::textChanged, swatch, paint);
        connect(swatch, &QPushButton::clicked, this, [this, text, label] {
            const QColor c = QColorDialog::getColor(QColor(text->text()), this, label);
            if (c.isValid()) text->setText(c.name());
        });
        row->addWidget(swatch);
        row->addWidget(text);
        box->addLayout(row);
        colours->addLayout(box);
    }
    f->addRow(form::fieldLabel("Brand Colors"), colours);
    auto* logoBox = new QVBoxLayout;
    auto* logoRow = new QHBoxLayout;
    logoPreview_ = new QLabel;
    logoPreview_->setFixedSize(64, 64);
    logoPreview_->setObjectName("logoPreview");
    auto* choose = new QPushButton("Choose file…");
    connect(choose, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, "Choose a logo", {},
                                                          "Pictures (*.png *.jpg *.jpeg *.webp *.gif)");
        if (!path.isEmpty()) chooseLogo(path);
    });
    removeLogo_ = new QPushButton("Remove");
    removeLogo_->setObjectName("removeLogo");
    removeLogo_->hide();
    connect(removeLogo_, &QPushButton::clicked, this, [this] {
        if (!logoPath_.isEmpty()) {
            logoPath_.clear();
            logoBytes_.clear();
            logoLine_->clear();
            logoPreview_->clear();
            removeLogo_->hide();
        } else {
            removeCurrentLogo();
        }
    });
    logoLine_ = form::line({});
    logoRow->addWidget(logoPreview_);
    logoRow->addWidget(choose);
    logoRow->addWidget(removeLogo_);
    logoRow->addStretch();
    logoBox->addLayout(logoRow);
    logoBox->addWidget(logoLine_);
    removalNote_ = form::line("Logo will be removed on save.");
    removalNote_->hide();
    logoBox->addWidget(removalNote_);
    f->addRow(form::fieldLabel("Logo (PNG/JPG/WebP, max 5MB)"), logoBox);
    v->addLayout(f);
    v->addStretch();
    return page;
}

void PortfolioDialog::setField(const QString& field, const QString& value) {
    QWidget* w = inputs_.value(field);
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(value);
    else if (auto* c = qobject_cast<QComboBox*>(w))
        c->setCurrentIndex(std::max(0, c->findData(value)));
    else if (auto* t = qobject_cast<QPlainTextEdit*>(w))
        t->setPlainText(value);
}

QString PortfolioDialog::field(const QString& field) const {
    QWidget* w = inputs_.value(field);
    if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
    if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentData().toString();
    if (auto* t = qobject_cast<QPlainTextEdit*>(w)) return t->toPlainText();
    return {};
}

QJsonObject PortfolioDialog::formValues() const {
    QJsonObject values;
    for (const QString& f : portfolio_rules::formFields())
        values.insert(f, inputs_.contains(f) ? field(f) : portfolio_.value(f).toString());
    if (!inputs_.contains("status")) values.insert("status", portfolio_.value("status").toString("active"));
    if (!inputs_.contains("notes")) values.insert("notes", portfolio_.value("notes").toString());
    return values;
}

void PortfolioDialog::load(const QJsonObject& values) {
    for (const QString& f : portfolio_rules::formFields())
        if (inputs_.contains(f)) setField(f, values.value(f).toString());
}

int PortfolioDialog::step() const {
    return steps_->currentIndex() + 1;
}

bool PortfolioDialog::canGoOn() const {
    return portfolio_rules::missingInStep(step(), formValues(), mode_ == Mode::Create).isEmpty();
}

void PortfolioDialog::showStep(int index) {
    steps_->setCurrentIndex(index);
    stepLabel_->setText(mode_ == Mode::Create
                            ? QStringLiteral("Step %1 of 4 · %2").arg(index + 1).arg(kStepNames[index])
                            : QStringLiteral("Step %1 of 4").arg(index + 1));
    if (progress_) progress_->setValue(index + 1);
    refreshButtons();
}

void PortfolioDialog::refreshButtons() {
    const bool last = step() == 4;
    next_->setVisible(!last);
    save_->setVisible(last);
    back_->setEnabled(step() > 1 && !busy_);
    next_->setEnabled(canGoOn() && !busy_);
    save_->setEnabled(!busy_);
    hint_->setVisible(!last && !canGoOn());
}

void PortfolioDialog::next() {
    if (!canGoOn()) return banners_->setError("Please fill in all required fields before continuing.");
    if (step() == 2 && !checkWebsite()) return;
    if (step() < 4) showStep(step());
}

void PortfolioDialog::back() {
    if (step() > 1) showStep(step() - 2);
}

bool PortfolioDialog::checkWebsite() {
    const auto site = portfolio_rules::normaliseWebsite(field("website_url"));
    if (!site) {
        banners_->setError(portfolio_rules::websiteMessage());
        return false;
    }
    if (*site != field("website_url")) setField("website_url", *site);
    return true;
}

bool PortfolioDialog::chooseLogo(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        banners_->setError("The file cannot be read.");
        return false;
    }
    if (file.size() > kLogoLimit) {
        banners_->setError("Logo file exceeds 5MB limit");
        return false;
    }
    const QString type = QMimeDatabase().mimeTypeForFile(path).name();
    if (!QStringList{"image/png", "image/jpeg", "image/webp", "image/gif"}.contains(type)) {
        banners_->setError("Choose a PNG, JPEG, WebP or GIF picture.");
        return false;
    }
    logoBytes_ = file.readAll();
    logoPath_ = path;
    removeCurrent_ = false;
    removalNote_->hide();
    logoLine_->setText(QStringLiteral("Selected: %1 (%2 KB)")
                           .arg(QFileInfo(path).fileName())
                           .arg(file.size() / 1024.0, 0, 'f', 1));
    QPixmap preview;
    if (preview.loadFromData(logoBytes_))
        logoPreview_->setPixmap(preview.scaled(64, 64, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    removeLogo_->setText("Remove");
    removeLogo_->show();
    return true;
}

void PortfolioDialog::removeCurrentLogo() {
    removeCurrent_ = true;
    removalNote_->show();
    logoPreview_->clear();
    removeLogo_->hide();
}

QString PortfolioDialog::error() const {
    return banners_->error();
}

void PortfolioDialog::failed(const QString& error) {
    busy_ = false;
    save_->setText(mode_ == Mode::Create ? "Create Portfolio" : "Update Portfolio");
    refreshButtons();
    const QString verb = mode_ == Mode::Create ? "create" : "update";
    const QString lower = error.toLower();
    if (lower.contains("network") || lower.contains("fetch") || lower.contains("json"))
        banners_->setError("Network error. Please check your connection and try again.");
    else if (!error.isEmpty())
        banners_->setFailure(error);
    else
        banners_->setError(QStringLiteral("Failed to %1 portfolio. Please try again.").arg(verb));
}

void PortfolioDialog::submit() {
    if (busy_) return;
    for (int s = 1; s <= 3; ++s)
        if (!portfolio_rules::missingInStep(s, formValues(), mode_ == Mode::Create).isEmpty())
            return banners_->setError("Please fill in all required fields.");
    if (!checkWebsite()) return;
    busy_ = true;
    save_->setText(mode_ == Mode::Create ? "Creating Portfolio..." : "Updating...");
    refreshButtons();
    const QJsonObject values = formValues();

    if (mode_ == Mode::Create) {
        std::optional<FormField> logo;
        if (!logoBytes_.isEmpty())
            logo = FormField{"logo", logoBytes_, QFileInfo(logoPath_).fileName(),
                             QMimeDatabase().mimeTypeForFile(logoPath_).name()};
        portfolio_ops::createPortfolio(*app_.service, values, logo, this,
                                       [this](const ServiceResult& r) { created(r); });
        return;
    }

    QJsonObject changed = portfolio_rules::changes(portfolio_, values);
    if (removeCurrent_) {
        changed.insert("logo_url", QJsonValue::Null);
        changed.insert("logoUrl", QJsonValue::Null);
    }
    const qint64 pid = portfolio_.value("id").toInteger();
    if (changed.isEmpty() && logoBytes_.isEmpty()) {
        busy_ = false;
        accept();
        return;
    }
    if (changed.isEmpty()) return finishEdit(portfolio_);
    portfolio_ops::updatePortfolio(*app_.service, pid, changed, this, [this, values](const ServiceResult& r) {
        if (!r.ok) return failed(r.error);
        const QJsonObject reply = r.envelope();
        if (!reply.value("success").toBool()) return failed("Failed to update portfolio. Please try again.");
        QJsonObject result = reply.value("data").toObject().value("portfolio").toObject();
        if (result.isEmpty()) result = reply.value("message").toObject().value("portfolio").toObject();
        if (result.isEmpty()) result = reply.value("portfolio").toObject();
        if (result.isEmpty()) {
            result = portfolio_;
            for (auto it = values.begin(); it != values.end(); ++it)
                result.insert(it.key(), it.value());
            result.insert("updated_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
        }
        finishEdit(result);
    });
}

void PortfolioDialog::created(const ServiceResult& r) {
    if (!r.ok) return failed(r.error);
    const QJsonObject reply = r.envelope();
    if (!reply.value("success").toBool()) {
        const QJsonValue m = reply.value("message");
        return failed(m.isString() && !m.toString().isEmpty() ? m.toString()
                      : m.isObject() ? "Failed to create portfolio. Please check your input and try again."
                                     : "Failed to create portfolio. Please try again.");
    }
    QJsonObject portfolio = reply.value("data").toObject().value("portfolio").toObject();
    if (portfolio.isEmpty()) portfolio = reply.value("message").toObject().value("portfolio").toObject();
    if (portfolio.isEmpty()) portfolio = reply.value("portfolio").toObject();
    const QString name = portfolio.value("name").toString(field("name"));
    app_.notices->notify("✓ Portfolio created successfully!", name + " has been added to your portfolios.",
                         Notices::Variant::Success, 4000);
    emit saved(portfolio);
    app_.session->refreshPortfolios();
    busy_ = false;
    load(portfolio_rules::creationDefaults());
    showStep(0);
    accept();
}

void PortfolioDialog::finishEdit(QJsonObject result) {
    auto done = [this](const QJsonObject& final) {
        app_.notices->notify("✓ Portfolio updated successfully!",
                             final.value("name").toString() + " has been updated.", Notices::Variant::Success,
                             4000);
        emit saved(final);
        app_.session->refreshPortfolios();
        if (final.value("id") == app_.session->portfolio().value("id")) app_.session->switchPortfolio(final);
        busy_ = false;
        accept();
    };
    if (logoBytes_.isEmpty()) return done(result);
    const qint64 pid = portfolio_.value("id").toInteger();
    const FormField file{"avatar", logoBytes_, QFileInfo(logoPath_).fileName(),
                         QMimeDatabase().mimeTypeForFile(logoPath_).name()};
    auto upload = [this, pid, file, result, done]() mutable {
        portfolio_ops::uploadPortfolioAvatar(
            *app_.service, pid, file, this, [this, result, done](const ServiceResult& r) mutable {
                const QJsonObject reply = r.envelope();
                QString url;
                for (const QJsonObject& o :
                     {reply.value("data").toObject(), reply.value("message").toObject(), reply})
                    if (url.isEmpty())
                        url = o.value("public_logo_url").toString(o.value("logo_url").toString());
                if (r.ok && !url.isEmpty()) {
                    result.insert("logo_url", url);
                    result.insert("logo_version",
                                  QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
                } else {
                    // The portfolio's changes stay saved; only the picture is missing.
                    const QString why = r.ok ? QString() : envelope::normaliseError(r.error);
                    app_.notices->notify(why.isEmpty() ? QStringLiteral("Logo upload failed") : why, {},
                                         Notices::Variant::Destructive);
                }
                done(result);
            });
    };
    if (!portfolio_.value("logo_url").toString().isEmpty())
        portfolio_ops::deletePortfolioLogo(*app_.service, pid, this,
                                           [upload](const ServiceResult&) mutable { upload(); });
    else
        upload();
}
