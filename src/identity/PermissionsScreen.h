#pragma once
#include "nav/AppContext.h"
#include "ui/Screen.h"

#include <QJsonArray>
#include <QSet>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class StatusBanners;
struct Reply;

// "/settings/permissions": what one member holds, by category, with the
// owner's switches for that member and for the portfolio's defaults.
class PermissionsScreen : public Screen {
    Q_OBJECT
public:
    explicit PermissionsScreen(const ScreenArgs& args);

private:
    void load();
    void loadEffective(const QString& fallback = QStringLiteral("Failed to load effective permissions"));
    void showCategories();
    void chooseMember(int index);
    qint64 pid() const;
    bool owner() const;
    // A failed read: a refusal marks the screen denied with the notice; anything else goes to the banner.
    bool failed(const Reply& r, const QString& notice);
    QWidget* category(const QString& name, const QJsonArray& definitions);

    AppContext& app_;
    StatusBanners* banners_;
    QComboBox* member_;
    QLineEdit* email_;
    QPushButton *grantAll_, *refresh_;
    QLabel* deniedText_;
    QTabWidget* tabs_;
    QJsonArray definitions_, members_;
    QSet<QString> effective_;
    QString category_;
    qint64 wanted_ = 0;
    bool denied_ = false;
};
