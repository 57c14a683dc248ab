#pragma once
#include "nav/AppContext.h"
#include "ui/Screen.h"

#include <QJsonObject>

class QTabBar;
class RecordListView;
class StatusBanners;
class HrTemplateDialog;

// "/hr/templates": the portfolio's policy and contract templates in two tabs, with creating,
// editing and deleting them.
class HrTemplatesScreen : public Screen {
    Q_OBJECT
public:
    explicit HrTemplatesScreen(const ScreenArgs& args);
    RecordListView* list() const { return list_; }
    StatusBanners* banners() const { return banners_; }
    // "policies" or "contracts".
    void showKind(const QString& kind);
    HrTemplateDialog* openEditor(const QJsonObject& existing = {});
    void askDelete(const QJsonObject& existing);

private:
    AppContext& app_;
    QString kind_ = "policies";
    QTabBar* tabs_;
    RecordListView* list_;
    StatusBanners* banners_;
};
