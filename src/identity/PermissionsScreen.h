#pragma once
#include "app/AppContext.h"
#include "ui/Screen.h"

#include "service/ServiceResult.h"

#include <QJsonArray>
#include <QSet>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class StatusBanners;

// "/settings/permissions": what one member holds, by category, with the
// owner's switches for that member and for the portfolio's defaults.
class PermissionsScreen : public Screen {
    Q_OBJECT
public:
    explicit PermissionsScreen(const ScreenArgs& args);
    // The definitions grouped by controller (else the key's first part, else
    // "Other"), groups sorted by name.
    static QList<QPair<QString, QJsonArray>> groups(const QJsonArray& definitions);
    // A group's label: its name without a trailing "Controller" (any case).
    static QString label(const QString& group);

private:
    void load();
    void loadEffective();
    void showCategories();
    void chooseMember(int index);
    qint64 pid() const;
    bool owner() const;
    bool denied(const ServiceResult& r, const QString& notice);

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
