#include "PortfolioDialog.h"

#include "Rules.h"

#include "PortfolioRules.h"
#include "service/PortfolioOperations.h"
#include "service/ServiceClient.h"
#include "session/AuthSession.h"
#include "ui/FormParts.h"
#include "ui/Notices.h"
#include "ui/RemoteImage.h"

#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr qint64 kLogoLimit = 5 * 1024 * 1024;

QList<QPair<QString, QString>> same(const QStringList& values) {
    QList<QPair<QString, QString>> o;
    for (const QString& v : values)
        o.append({v, v});
    return o;
}

FieldSpec vatNumber() {
    FieldSpec f = FieldSpec::of("vat_number", "VAT Number")
                      .hint("4123456789")
                      .note("Only when the business is registered for VAT: ten digits starting with 4.");
    f.check = [](const QJsonObject& values) {
        const QString typed = values.value("vat_number").toString().trimmed();
        return typed.isEmpty() || rules::vatNumber(typed) ? QString() : rules::vatNumberMessage();
    };
    return f;
}

QList<FormStep> steps(bool creating) {
    using F = FieldSpec;
    return {
        {"Business",
         {F::of("name", "Portfolio Name", F::Text, true).hint("My Business Portfolio"),
          F::of("description", "Payment Instructions (Banking Details)", F::LongText)
              .hint("Add bank details or payment instructions clients should use (optional)"),
          F::of("trading_name", "Trading Name", F::Text, true).hint("ABC Trading Co"),
          F::of("company_type", "Company Type", F::Choice, true).options(portfolio_rules::companyTypes()),
          F::of("industry", "Industry", F::Choice, true)
              .hint("Select industry")
              .options(same(portfolio_rules::industries()))
              .besidePrevious(),
          F::of("registration_number", "Registration Number").hint("2023/123456/07"),
          F::of("tax_number", "Income Tax Number").hint("9876543210").besidePrevious(), vatNumber(),
          F::of("registration_date", "Registration Date", F::Date, creating)},
         "Business Information",
         "Tell us about your business"},
        {"Contact",
         {F::of("phone_number", "Phone Number", F::Phone, true).hint("+27123456789"),
          F::of("email", "Email Address", F::Email, true)
              .hint("accounts@yourbusiness.co.za")
              .besidePrevious(),
          F::of("website_url", "Website URL", F::Url)
              .hint("https://www.yourbusiness.co.za")
              .note("Expected form: https://www.yourbusiness.co.za")},
         "Contact Information",
         "How can clients reach you?"},
        {"Address",
         {F::of("address_street", "Street Address", F::Text, true).hint("123 Business Street"),
          F::of("address_city", "City", F::Text, true).hint("Cape Town"),
          F::of("address_province", "Province", F::Choice, true)
              .hint("Select province")
              .options(same(portfolio_rules::provinces()))
              .besidePrevious(),
          F::of("address_postal_code", "Postal Code", F::Text, true).hint("8001"),
          F::of("address_country", "Country").locked().besidePrevious()},
         "Address Information",
         "Where is your business located?"},
        {"Settings",
         {F::of("currency", "Currency", F::Choice).options(portfolio_rules::currencies()),
          F::of("timezone", "Timezone", F::Choice)
              .options(same(portfolio_rules::timezones()))
              .besidePrevious(),
          F::of("color_primary", "Primary Color", F::Colour),
          F::of("color_secondary", "Secondary Color", F::Colour).besidePrevious(),
          F::of("color_tertiary", "Accent Color", F::Colour).besidePrevious()},
         "Preferences & Settings",
         "Customize your portfolio"},
    };
}
} // namespace

PortfolioDialog::PortfolioDialog(AppContext& app, Mode mode, const QJsonObject& portfolio, QWidget* parent)
    : StepFormDialog(mode == Mode::Create ? "Create New Portfolio" : "Edit Portfolio",
                     steps(mode == Mode::Create), parent),
      app_(app), mode_(mode), portfolio_(portfolio) {
    setObjectName(mode == Mode::Create ? "createPortfolioDialog" : "editPortfolioDialog");
    setModal(true);
    setNextText(mode == Mode::Create ? "Next Step" : "Next");
    setSubmitText(mode == Mode::Create ? "Create Portfolio" : "Update Portfolio");
    addToStep(4, logoPicker());
    setValues(mode == Mode::Create ? portfolio_rules::creationDefaults()
                                   : portfolio_rules::editValues(portfolio));

    // While the trading name is empty, it follows the name.
    auto* name = qobject_cast<QLineEdit*>(editor("name"));
    auto* trading = qobject_cast<QLineEdit*>(editor("trading_name"));
    auto follows = std::make_shared<bool>(trading->text().isEmpty());
    connect(trading, &QLineEdit::textEdited, this,
            [follows, trading] { *follows = trading->text().isEmpty(); });
    connect(name, &QLineEdit::textChanged, this, [follows, trading](const QString& t) {
        if (*follows) trading->setText(t);
    });

    const QString logo = mode == Mode::Edit ? portfolio_rules::logoUrl(portfolio, true) : QString();
    if (!logo.isEmpty()) {
        logoLine_->setText("Current logo");
        removeLogo_->setText("Remove current");
        removeLogo_->show();
        (new RemoteImage(app_.service->network(), 64, {}, logoPreview_))->load(logo);
    }
    connect(this, &StepFormDialog::submitted, this, &PortfolioDialog::save);
}

QWidget* PortfolioDialog::logoPicker() {
    auto* box = new QWidget;
    auto* v = new QVBoxLayout(box);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);
    v->addWidget(form::fieldLabel("Logo (PNG/JPG/WebP, max 5MB)"));
    auto* row = new QHBoxLayout;
    logoPreview_ = new QLabel;
    logoPreview_->setFixedSize(64, 64);
    logoPreview_->setObjectName("logoPreview");
    auto* choose = new QPushButton("Choose file…");
    choose->setMinimumHeight(40);
    connect(choose, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, "Choose a logo", {},
                                                          "Pictures (*.png *.jpg *.jpeg *.webp *.gif)");
        if (!path.isEmpty()) chooseLogo(path);
    });
    removeLogo_ = new QPushButton("Remove");
    removeLogo_->setObjectName("removeLogo");
    removeLogo_->setMinimumHeight(40);
    removeLogo_->hide();
    connect(removeLogo_, &QPushButton::clicked, this, [this] {
        if (logoPath_.isEmpty()) return removeCurrentLogo();
        forgetChosenLogo();
    });
    row->addWidget(logoPreview_);
    row->addWidget(choose);
    row->addWidget(removeLogo_);
    row->addStretch();
    v->addLayout(row);
    logoLine_ = form::text({}, "muted");
    logoLine_->setTextFormat(Qt::PlainText);
    v->addWidget(logoLine_);
    removalNote_ = form::text("Logo will be removed on save.", "muted");
    removalNote_->hide();
    v->addWidget(removalNote_);
    return box;
}

bool PortfolioDialog::chooseLogo(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        setError("The file cannot be read.");
        return false;
    }
    if (file.size() > kLogoLimit) {
        setError("Logo file exceeds 5MB limit");
        return false;
    }
    const QString type = QMimeDatabase().mimeTypeForFile(path).name();
    if (!QStringList{"image/png", "image/jpeg", "image/webp", "image/gif"}.contains(type)) {
        setError("Choose a PNG, JPEG, WebP or GIF picture.");
        return false;
    }
    setError({});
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

void PortfolioDialog::forgetChosenLogo() {
    logoPath_.clear();
    logoBytes_.clear();
    logoLine_->clear();
    logoPreview_->clear();
    removeLogo_->hide();
}

void PortfolioDialog::removeCurrentLogo() {
    removeCurrent_ = true;
    removalNote_->show();
    logoPreview_->clear();
    removeLogo_->hide();
}

void PortfolioDialog::failed(const Reply& refusal) {
    setBusy(false);
    const QString lower = refusal.error.toLower();
    if (refusal.status == 0 &&
        (lower.contains("network") || lower.contains("fetch") || lower.contains("json")))
        setError("Network error. Please check your connection and try again.");
    else
        showRefusal(refusal);
}

void PortfolioDialog::save(QJsonObject values) {
    values.insert("status", portfolio_.value("status").toString("active"));
    values.insert("notes", portfolio_.value("notes").toString());
    if (mode_ == Mode::Create) {
        setBusy(true, "Creating Portfolio...");
        std::optional<FormField> logo;
        if (!logoBytes_.isEmpty())
            logo = FormField{"logo", logoBytes_, QFileInfo(logoPath_).fileName(),
                             QMimeDatabase().mimeTypeForFile(logoPath_).name()};
        portfolio_ops::createPortfolio(*app_.service, values, logo, this,
                                       [this](const Reply& r) { created(r); });
        return;
    }
    QJsonObject changed = portfolio_rules::changes(portfolio_, values);
    if (removeCurrent_) {
        changed.insert("logo_url", QJsonValue::Null);
        changed.insert("logoUrl", QJsonValue::Null);
    }
    if (changed.isEmpty() && logoBytes_.isEmpty()) return accept();
    setBusy(true, "Updating...");
    if (changed.isEmpty()) return finishEdit(portfolio_);
    portfolio_ops::updatePortfolio(
        *app_.service, portfolio_.value("id").toInteger(), changed, this, [this, values](const Reply& r) {
            if (!r) return failed(r);
            QJsonObject result = r.payload.value("portfolio").toObject();
            if (result.isEmpty()) { // the old portfolio overlaid with the form
                result = portfolio_;
                for (auto it = values.begin(); it != values.end(); ++it)
                    result.insert(it.key(), it.value());
                result.insert("updated_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
            }
            finishEdit(result);
        });
}

void PortfolioDialog::created(const Reply& r) {
    if (!r) return failed(r);
    const QJsonObject portfolio = r.payload.value("portfolio").toObject();
    const QString name = portfolio.value("name").toString(field("name"));
    app_.notices->notify("✓ Portfolio created successfully!", name + " has been added to your portfolios.",
                         Notices::Variant::Success, 4000);
    emit saved(portfolio);
    if (!portfolio.isEmpty())
        app_.session->switchPortfolio(portfolio); // a new portfolio is where one works next
    app_.session->refreshPortfolios();
    setBusy(false);
    setValues(portfolio_rules::creationDefaults());
    forgetChosenLogo();
    restart();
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
        setBusy(false);
        accept();
    };
    if (logoBytes_.isEmpty()) return done(result);
    const qint64 pid = portfolio_.value("id").toInteger();
    const FormField file{"avatar", logoBytes_, QFileInfo(logoPath_).fileName(),
                         QMimeDatabase().mimeTypeForFile(logoPath_).name()};
    auto upload = [this, pid, file, result, done]() mutable {
        portfolio_ops::uploadPortfolioAvatar(
            *app_.service, pid, file, this, [this, result, done](const Reply& r) mutable {
                const QString url =
                    r.payload.value("public_logo_url").toString(r.payload.value("logo_url").toString());
                if (r && !url.isEmpty()) {
                    result.insert("logo_url", url);
                    result.insert("logo_version",
                                  QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
                } else { // the portfolio's changes stay saved; only the picture is missing
                    app_.notices->notify(r ? QStringLiteral("Logo upload failed") : r.error, {},
                                         Notices::Variant::Destructive);
                }
                done(result);
            });
    };
    if (!portfolio_.value("logo_url").toString().isEmpty())
        portfolio_ops::deletePortfolioLogo(*app_.service, pid, this,
                                           [upload](const Reply&) mutable { upload(); });
    else
        upload();
}
