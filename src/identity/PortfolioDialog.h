#pragma once
#include "nav/AppContext.h"
#include "service/Reply.h"
#include "ui/StepFormDialog.h"

#include <QJsonObject>

class QLabel;
class QPushButton;
struct Reply;

// "Create New Portfolio" and "Edit Portfolio": four steps (business, contact,
// address, settings) declared as fields, with the colours and the logo.
class PortfolioDialog : public StepFormDialog {
    Q_OBJECT
public:
    enum class Mode { Create, Edit };
    PortfolioDialog(AppContext& app, Mode mode, const QJsonObject& portfolio = {}, QWidget* parent = nullptr);

    bool chooseLogo(const QString& path); // false when refused
    void removeCurrentLogo();

signals:
    void saved(const QJsonObject& portfolio);

private:
    QWidget* logoPicker();
    void forgetChosenLogo();
    void save(QJsonObject values);
    void created(const Reply& r);
    void finishEdit(QJsonObject result);
    void failed(const Reply& refusal);

    AppContext& app_;
    Mode mode_;
    QJsonObject portfolio_;
    QLabel *logoLine_, *logoPreview_, *removalNote_;
    QPushButton* removeLogo_;
    QString logoPath_;
    QByteArray logoBytes_;
    bool removeCurrent_ = false;
};
