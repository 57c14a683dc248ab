#pragma once
#include "nav/AppContext.h"
#include "ui/Screen.h"

#include <QJsonArray>

class ClientPicker;
class DraftStudio;
class EmployeePicker;
class QComboBox;
class TemplatePicker;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class RichTextEditor;
class StatusBanners;

// "/hr/contracts/create" (`type=client` starts a client contract): a contract for an employee or a
// client, of one of the kinds offered to that audience, from a contract template, drafted by the
// service's language model from a brief and refined by asking for changes, or written in the
// rich-text editor. The service fills the placeholders and, for an employee, files the unsigned PDF
// among their documents.
class ContractCreateScreen : public Screen {
    Q_OBJECT
public:
    explicit ContractCreateScreen(const ScreenArgs& args);
    QComboBox* audience() const { return audience_; }
    EmployeePicker* employee() const { return employee_; }
    ClientPicker* client() const { return client_; }
    QComboBox* type() const { return type_; }
    TemplatePicker* templates() const { return templates_; }
    QLineEdit* title() const { return title_; }
    RichTextEditor* body() const { return body_; }
    QPushButton* createButton() const { return create_; }
    StatusBanners* banners() const { return banners_; }
    DraftStudio* studio() const { return studio_; }
    void setAudience(const QString& audience);
    void chooseTemplate(const QJsonObject& templ);
    void create();

private:
    void send(QJsonObject body);
    AppContext& app_;
    QString employeeKey_;
    QComboBox *audience_, *type_;
    TemplatePicker* templates_;
    QStackedWidget* party_;
    EmployeePicker* employee_;
    ClientPicker* client_;
    QLineEdit* title_;
    RichTextEditor* body_;
    DraftStudio* studio_;
    QPushButton* create_;
    StatusBanners* banners_;
};
