#include "ProfileScreen.h"

#include "core/PublicFiles.h"
#include "payroll/PhotoCompressor.h"
#include "service/ProfileOperations.h"
#include "service/ServiceClient.h"
#include "session/AuthSession.h"
#include "ui/Appearance.h"
#include "ui/ConfirmDialog.h"
#include "ui/FormParts.h"
#include "ui/RemoteImage.h"
#include "ui/StatusBanners.h"
#include "ui/WheelGuard.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFrame>
#include <QHBoxLayout>
#include <QImageReader>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace {
QVBoxLayout* cardLayout(QFrame* card, const QString& title, const QString& line) {
    auto* v = new QVBoxLayout(card);
    v->setContentsMargins(20, 16, 20, 16);
    v->addWidget(form::heading(title));
    v->addWidget(form::line(line));
    return v;
}
} // namespace

QList<FontOption> ProfileScreen::installedFonts() {
    QList<FontOption> out;
    const QStringList installed = QFontDatabase::families();
    for (const FontOption& f : Appearance::fontOptions())
        if (out.isEmpty() || installed.contains(f.families.first())) out << f; // the default first, always
    return out;
}

ProfileScreen::ProfileScreen(const ScreenArgs& args) : app_(args.app) {
    setObjectName("profileScreen");
    auto* page = form::scrollPage(this);
    page->addWidget(form::heading("User Profile"));
    page->addWidget(form::line("Manage your personal information and avatar"));
    banners_ = new StatusBanners;
    page->addWidget(banners_);
    page->addWidget(pictureCard());
    page->addWidget(detailsCard());
    QWidget* preferences = preferencesCard();
    page->addWidget(preferences);
    page->addStretch();
    if (args.location.fragment == "preferences") // "/profile#preferences" opens at the font choice
        QTimer::singleShot(0, this, [this, preferences] {
            if (auto* area = findChild<QScrollArea*>()) area->ensureWidgetVisible(preferences, 0, 0);
        });
    connect(app_.session, &AuthSession::changed, this, &ProfileScreen::fill);
    fill();
    markReady();
}

QWidget* ProfileScreen::pictureCard() {
    auto* card = form::card();
    auto* v = cardLayout(card, "Profile Picture", "Your public profile image");
    auto* row = new QHBoxLayout;
    letter_ = new QLabel;
    letter_->setObjectName("avatarLetter");
    letter_->setFixedSize(72, 72);
    letter_->setAlignment(Qt::AlignCenter);
    letter_->setStyleSheet(
        "font-size: 28px; font-weight: 600; border-radius: 36px; background: palette(midlight);");
    row->addWidget(letter_);
    auto* buttons = new QVBoxLayout;
    change_ = new QPushButton("Change");
    change_->setObjectName("changePicture");
    remove_ = new QPushButton("Remove");
    remove_->setObjectName("removePicture");
    connect(change_, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getOpenFileName(this, "Choose a picture", {},
                                                          "Images (*.png *.jpg *.jpeg *.webp *.gif)");
        if (!path.isEmpty()) usePicture(path);
    });
    connect(remove_, &QPushButton::clicked, this, &ProfileScreen::removePicture);
    buttons->addWidget(change_);
    buttons->addWidget(remove_);
    row->addLayout(buttons);
    row->addStretch();
    v->addLayout(row);
    v->addWidget(form::line("Crop to a square, then upload under 1MB."));
    v->addWidget(form::line("Square images work best."));
    return card;
}

QWidget* ProfileScreen::detailsCard() {
    auto* card = form::card();
    auto* v = cardLayout(card, "Profile Details", "Update your name and contact information");
    first_ = form::input("Enter first name", "firstName");
    last_ = form::input("Enter last name", "lastName");
    email_ = form::input({}, "email");
    email_->setReadOnly(true);
    email_->setEnabled(false);
    phone_ = form::input("+27 82 123 4567", "phone");
    form::addField(v, "First Name", first_);
    form::addField(v, "Last Name", last_);
    form::addField(v, "Email Address (Read-only)", email_);
    form::addField(v, "Phone Number", phone_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* reload = new QPushButton("Reload");
    connect(reload, &QPushButton::clicked, app_.session, &AuthSession::refreshProfile);
    save_ = form::primary("Save Changes");
    save_->setObjectName("saveProfile");
    connect(save_, &QPushButton::clicked, this, &ProfileScreen::save);
    buttons->addWidget(reload);
    buttons->addWidget(save_);
    v->addLayout(buttons);
    return card;
}

QWidget* ProfileScreen::preferencesCard() {
    auto* card = form::card();
    card->setObjectName("preferences");
    auto* v =
        cardLayout(card, "Preferences",
                   "The global font of this computer: every screen uses it, and it stays on this computer.");
    font_ = new QComboBox;
    font_->setObjectName("globalFont");
    font_->setToolTip("Choose a font");
    for (const FontOption& f : installedFonts())
        font_->addItem(f.label, f.id);
    wheel_guard::install(font_);
    form::addField(v, "Global Font", font_);
    v->addWidget(form::line("Default: " + Appearance::fontOptions().first().label +
                            ". This preference stays on the current computer."));
    auto* preview = new QHBoxLayout;
    preview->addWidget(form::text("Live Preview"));
    fontDescription_ = form::line({});
    preview->addWidget(fontDescription_, 1);
    resetFont_ = new QPushButton("Reset");
    resetFont_->setObjectName("resetFont");
    connect(resetFont_, &QPushButton::clicked, this,
            [this] { chooseFont(Appearance::fontOptions().first().id); });
    preview->addWidget(resetFont_);
    v->addLayout(preview);
    sample_ = new QLabel(
        "<b>Norvy workspace typography</b><br>The quick brown fox jumps over the lazy dog. "
        "0123456789.<br>Headings, tables, forms, and navigation will all use this font immediately "
        "after selection.");
    sample_->setObjectName("fontSample");
    sample_->setWordWrap(true);
    v->addWidget(sample_);
    connect(font_, &QComboBox::currentIndexChanged, this,
            [this] { chooseFont(font_->currentData().toString()); });
    showFont();
    return card;
}

void ProfileScreen::chooseFont(const QString& id) {
    app_.appearance->setFontPreference(id);
    showFont();
}

void ProfileScreen::showFont() {
    const QString id = app_.appearance->fontPreference();
    const QSignalBlocker quiet(font_);
    font_->setCurrentIndex(std::max(0, font_->findData(id)));
    for (const FontOption& f : Appearance::fontOptions())
        if (f.id == id) {
            fontDescription_->setText(f.description);
            QFont shown = sample_->font();
            shown.setFamilies(f.families);
            sample_->setFont(shown);
        }
    resetFont_->setEnabled(id != Appearance::fontOptions().first().id);
}

QString ProfileScreen::initial() const {
    const QString first = app_.session->user().value("first_name").toString().trimmed();
    return first.isEmpty() ? QStringLiteral("?") : first.left(1).toUpper();
}

void ProfileScreen::fill() {
    const QJsonObject u = app_.session->user();
    first_->setText(u.value("first_name").toString());
    last_->setText(u.value("last_name").toString());
    email_->setText(u.value("email").toString());
    phone_->setText(u.value("phone").toString());
    showPicture();
}

void ProfileScreen::showPicture() {
    const QJsonObject u = app_.session->user();
    const QString stored = u.value("profile_image").toString().isEmpty()
                               ? u.value("avatar_url").toString()
                               : u.value("profile_image").toString();
    letter_->setText(initial());
    remove_->setEnabled(!stored.isEmpty());
    if (picture_) picture_->deleteLater();
    picture_ = nullptr;
    if (stored.isEmpty()) return;
    auto* image = new RemoteImage(app_.service->network(), 72, QPixmap(), letter_);
    image->load(publicFileUrl(stored));
    image->show();
    picture_ = image;
}

void ProfileScreen::save() {
    save_->setEnabled(false);
    save_->setText("Saving...");
    const QString first = first_->text().trimmed(), last = last_->text().trimmed(),
                  phone = phone_->text().trimmed();
    profile_ops::updateProfile(*app_.service, first, last, phone, this,
                               [this, first, last, phone](const Reply& r) {
                                   save_->setEnabled(true);
                                   save_->setText("Save Changes");
                                   if (!r) {
                                       banners_->setError(r.errorOr("Failed to save profile"));
                                       return;
                                   }
                                   app_.session->patchLocalUser({{"first_name", first},
                                                                 {"last_name", last},
                                                                 {"phone", phone},
                                                                 {"name", (first + " " + last).trimmed()}});
                                   app_.session->refreshProfile();
                                   banners_->setSuccess("Profile saved successfully");
                               });
}

void ProfileScreen::usePicture(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || QImageReader::imageFormat(path).isEmpty()) {
        banners_->setError("Please select an image file");
        return;
    }
    const QByteArray bytes = file.readAll();
    const QImage image = QImage::fromData(bytes);
    // The middle square of the picture, as most portraits are framed.
    const int edge = std::min(image.width(), image.height());
    const QRectF square((image.width() - edge) / 2.0, (image.height() - edge) / 2.0, edge, edge);
    const photo_compressor::Result result = photo_compressor::compressFile(bytes, square);
    if (result.jpeg.isEmpty()) {
        banners_->setError(result.error);
        return;
    }
    change_->setEnabled(false);
    remove_->setEnabled(false);
    profile_ops::uploadAvatar(
        *app_.service, result.jpeg, photo_compressor::jpegName(QFileInfo(path).fileName()), this,
        [this](const Reply& r) {
            change_->setEnabled(true);
            if (!r) {
                banners_->setError(r.errorOr("Failed to upload avatar"));
                showPicture();
                return;
            }
            app_.session->patchLocalUser({{"profile_image", r.payload.value("avatar_url")},
                                          {"avatar_url", r.payload.value("avatar_url")}});
            app_.session->refreshProfile();
            banners_->setSuccess("Avatar updated successfully");
        });
}

void ProfileScreen::removePicture() {
    ConfirmDialog::ask(
        this, "Remove picture", "Remove current avatar?", "Remove", [this](ConfirmDialog::Done done) {
            profile_ops::deleteAvatar(*app_.service, this, [this, done](const Reply& r) {
                if (!r) {
                    done(r.errorOr("Failed to delete avatar"));
                    return;
                }
                done({});
                app_.session->patchLocalUser({{"profile_image", QJsonValue()}, {"avatar_url", QJsonValue()}});
                app_.session->refreshProfile();
                banners_->setSuccess("Avatar removed successfully");
            });
        });
}
