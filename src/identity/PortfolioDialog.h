#pragma once
#include "app/AppContext.h"
#include "service/ServiceResult.h"

#include <QDialog>
#include <QHash>
#include <QJsonObject>

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class StatusBanners;
class RemoteImage;

// "Create New Portfolio" and "Edit Portfolio": four steps (business, contact,
// address, settings) with their checks, the website check, colours and the logo.
class PortfolioDialog : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Create, Edit };
    PortfolioDialog(AppContext& app, Mode mode, const QJsonObject& portfolio = {}, QWidget* parent = nullptr);

    // What a user does, for the screens' tests as for the screens.
    void setField(const QString& field, const QString& value);
    QString field(const QString& field) const;
    int step() const; // 1 to 4
    void next();
    void back();
    void submit();
    bool chooseLogo(const QString& path); // false when refused
    void removeCurrentLogo();
    QString error() const;
    bool canGoOn() const;

signals:
    void saved(const QJsonObject& portfolio);

private:
    QWidget* businessStep();
    QWidget* contactStep();
    QWidget* addressStep();
    QWidget* settingsStep();
    void addInput(class QFormLayout* form, const QString& field, const QString& label, QWidget* input,
                  bool required);
    QJsonObject formValues() const;
    void load(const QJsonObject& values);
    void showStep(int index);
    void refreshButtons();
    bool checkWebsite();
    void created(const ServiceResult& r);
    void finishEdit(QJsonObject result);
    void failed(const QString& error);

    AppContext& app_;
    Mode mode_;
    QJsonObject portfolio_;
    QHash<QString, QWidget*> inputs_;
    QStackedWidget* steps_;
    QProgressBar* progress_ = nullptr;
    QLabel* stepLabel_;
    QLabel* hint_;
    QPushButton *back_, *next_, *cancel_, *save_;
    StatusBanners* banners_;
    QLabel* logoLine_;
    QLabel* logoPreview_;
    QPushButton* removeLogo_;
    QLabel* removalNote_ = nullptr;
    QString logoPath_;
    QByteArray logoBytes_;
    bool removeCurrent_ = false;
    bool tradingFollowsName_ = true;
    bool busy_ = false;
};
