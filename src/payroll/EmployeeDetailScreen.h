#pragma once
#include "nav/AppContext.h"
#include "ui/Screen.h"

#include <QHash>
#include <QJsonObject>

class DetailShell;
class EmployeeDocumentsTab;
class EmployeeEditWizard;
class EmployeeOverviewTab;
class EmployeePayTab;
class EmployeeReportTab;
class EmployeeRecordsTab;
class EmployeePhotoDialog;
class QLabel;
class QPushButton;
class StatusBanners;

// "/payroll/employee/:employeeId": the profile card and the employee's tabs; `?tab=` opens one.
class EmployeeDetailScreen : public Screen {
    Q_OBJECT
public:
    explicit EmployeeDetailScreen(const ScreenArgs& args);
    static const QStringList& tabKeys();
    DetailShell* shell() const { return shell_; }
    StatusBanners* banners() const;
    QString currentTab() const;
    void openTab(const QString& key);
    const QJsonObject& employee() const { return employee_; }
    QString key() const;
    EmployeeDocumentsTab* documents() const { return documents_; }
    EmployeeRecordsTab* records() const { return records_; }
    EmployeePayTab* payTab(const QString& tabKey) const { return payTabs_.value(tabKey); }
    EmployeeReportTab* report() const { return report_; }
    EmployeeEditWizard* openEdit();
    // Picks a photo file as "Add Photo" does: the crop dialog, or the error when it is no picture.
    EmployeePhotoDialog* choosePhoto(const QString& path);
    void removePhoto(const std::function<void(const QString&)>& answered = {});
    QString profileText() const;
    bool showsPhoto() const;

private:
    void load();
    void show();
    void loadPhoto();
    void uploadPhoto(const QByteArray& jpeg, const QString& name, EmployeePhotoDialog* dialog);
    QWidget* buildProfile();

    AppContext& app_;
    QString routeKey_;
    QJsonObject employee_;
    DetailShell* shell_;
    EmployeeOverviewTab* overview_;
    EmployeeRecordsTab* records_;
    EmployeeDocumentsTab* documents_;
    QHash<QString, EmployeePayTab*> payTabs_;
    QHash<QString, class EmployeeVariablePayTab*> variablePay_;
    EmployeeReportTab* report_ = nullptr;
    QLabel *photo_, *name_, *status_, *details_, *bandNote_;
    QPushButton *addPhoto_, *removePhoto_;
    QString wantedTab_;
    bool photoShown_ = false;
};
