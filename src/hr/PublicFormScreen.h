#pragma once
#include "nav/AppContext.h"
#include "ui/Screen.h"

#include <QJsonObject>
#include <functional>

class QPushButton;
class StatusBanners;

// "/office/forms/public": the form this device keeps (under "office:form:" and the portfolio's id,
// or "default"), else a sample, as a fill-in form; each response is appended to the form's own
// responses on this device.
class PublicFormScreen : public Screen {
    Q_OBJECT
public:
    explicit PublicFormScreen(const ScreenArgs& args);
    QPushButton* submitButton() const { return submit_; }
    StatusBanners* banners() const { return banners_; }
    QJsonObject form() const { return form_; }
    void submit();

private:
    QString key() const;
    AppContext& app_;
    QJsonObject form_;
    QList<std::pair<QJsonObject, std::function<QJsonValue()>>> answers_;
    QPushButton* submit_;
    StatusBanners* banners_;
};
