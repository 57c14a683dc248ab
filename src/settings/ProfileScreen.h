#pragma once
#include "nav/AppContext.h"
#include "ui/Screen.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class StatusBanners;
struct FontOption;

// "/profile" and "/settings/profile": the member's name, phone and picture, and the interface
// font of this computer (only fonts installed on it are offered; the choice applies at once).
class ProfileScreen : public Screen {
    Q_OBJECT
public:
    explicit ProfileScreen(const ScreenArgs& args);
    // The fonts offered: the default, and every other option whose family is installed.
    static QList<FontOption> installedFonts();
    void chooseFont(const QString& id);
    void save();
    // What "Change" does with the chosen file.
    void usePicture(const QString& path);
    void removePicture(); // asks first
    QString initial() const;

private:
    void fill();
    void showPicture();
    void showFont();
    QWidget* pictureCard();
    QWidget* detailsCard();
    QWidget* preferencesCard();

    AppContext& app_;
    StatusBanners* banners_;
    QLabel *picture_ = nullptr, *letter_ = nullptr;
    QPushButton *change_ = nullptr, *remove_ = nullptr, *save_ = nullptr, *resetFont_ = nullptr;
    QLineEdit *first_ = nullptr, *last_ = nullptr, *email_ = nullptr, *phone_ = nullptr;
    QComboBox* font_ = nullptr;
    QLabel *fontDescription_ = nullptr, *sample_ = nullptr;
};
