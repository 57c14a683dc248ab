#pragma once
#include "nav/AppContext.h"
#include "ui/Screen.h"

#include <QJsonObject>

class QTabBar;
class RecordListView;
class StatusBanners;
class HrTemplateDialog;
class EmployerSignatureDialog;
class QPushButton;

// "/hr/templates": the portfolio's policy and contract templates and the employer's signatures in
// three tabs, with creating, editing and deleting them.
class HrTemplatesScreen : public Screen {
    Q_OBJECT
public:
    explicit HrTemplatesScreen(const ScreenArgs& args);
    RecordListView* list() const { return list_; }
    StatusBanners* banners() const { return banners_; }
    RecordListView* signatures() const { return signatures_; }
    // "policies", "contracts" or "signatures".
    void showKind(const QString& kind);
    EmployerSignatureDialog* openSignatureSheet();
    void askDeleteSignature(const QJsonObject& signature);
    HrTemplateDialog* openEditor(const QJsonObject& existing = {});
    void askDelete(const QJsonObject& existing);

private:
    AppContext& app_;
    QString kind_ = "policies";
    QTabBar* tabs_;
    RecordListView *list_, *signatures_;
    QPushButton* add_;
    StatusBanners* banners_;
};
