#pragma once
#include "nav/AppContext.h"
#include "ui/Screen.h"

#include <QJsonArray>
#include <QJsonObject>

class DraftStudio;
class EmployeePicker;
class QCheckBox;
class QComboBox;
class TemplatePicker;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class RichTextEditor;
class StatusBanners;
class QStackedWidget;
class QTextBrowser;

// "/hr/documentation/create": the four-step wizard of a document for one employee, from one of the
// portfolio's templates, drafted by the service's language model from a brief and refined by asking
// for changes, or written by hand in the rich-text editor. The
// service fills the placeholders from the records and files the PDF among the employee's documents;
// placeholders it could not fill are named here before the document is sent.
class HrDocumentCreateScreen : public Screen {
    Q_OBJECT
public:
    explicit HrDocumentCreateScreen(const ScreenArgs& args);
    EmployeePicker* employee() const { return employee_; }
    TemplatePicker* templates() const { return templates_; }
    QLineEdit* title() const { return title_; }
    RichTextEditor* body() const { return body_; }
    QPushButton* createButton() const { return create_; }
    StatusBanners* banners() const { return banners_; }
    QString unfilled() const;
    // The document just created (its placeholders named above), until another is made.
    QJsonObject created() const { return created_; }
    DraftStudio* studio() const { return studio_; }
    void chooseTemplate(const QJsonObject& templ);
    void create();
    // The wizard's steps: 1 employee, 2 template or drafting with its conversation, 3 the editor,
    // 4 the review (and, once created, what was stored and the sending).
    void goToStep(int step);
    int step() const;

private:
    void refreshButton();

    AppContext& app_;
    QString employeeKey_;
    QJsonObject created_;
    EmployeePicker* employee_;
    QComboBox* type_;
    QCheckBox* signing_;
    TemplatePicker* templates_;
    QLineEdit* title_;
    RichTextEditor* body_;
    QPushButton *create_, *send_, *next_, *review_;
    DraftStudio* studio_;
    QStackedWidget* stack_;
    QTextBrowser* preview_;
    QLabel *unfilled_, *stepTitle_, *stepCaption_, *summary_;
    StatusBanners* banners_;
};
