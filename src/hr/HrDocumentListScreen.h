#pragma once
#include "nav/AppContext.h"
#include "ui/Screen.h"

#include <QJsonObject>

class RecordListView;
class StatusBanners;

// "/hr/documentation": the documents issued to the portfolio's employees, with sending the
// acknowledgment link, the PDF (saved or e-mailed) and deleting from each row.
class HrDocumentListScreen : public Screen {
    Q_OBJECT
public:
    explicit HrDocumentListScreen(const ScreenArgs& args);
    RecordListView* list() const { return list_; }
    StatusBanners* banners() const { return banners_; }
    void sendLink(const QJsonObject& document);
    void downloadPdf(const QJsonObject& document);
    void emailPdf(const QJsonObject& document);
    void askDelete(const QJsonObject& document);

private:
    void rowMenu(const QJsonObject& document);

    AppContext& app_;
    RecordListView* list_;
    StatusBanners* banners_;
};
