#pragma once
#include "nav/AppContext.h"
#include "ui/Screen.h"

#include <QJsonArray>
#include <QJsonObject>

class EmployeePicker;
class QComboBox;
class TemplatePicker;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class RichTextEditor;
class StatusBanners;

// "/hr/documentation/create": a document for one employee, from one of the portfolio's templates,
// drafted by the service's language model from a brief, or written by hand in the rich-text editor. The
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
    QPlainTextEdit* brief() const { return brief_; }
    QPushButton* draftButton() const { return draft_; }
    void chooseTemplate(const QJsonObject& templ);
    // Asks the service's drafting for a first draft from the type, the employee and the brief; the
    // draft lands in the editor for the user to read and change, never sent from here.
    void generateDraft();
    void create();

private:
    void refreshButton();

    AppContext& app_;
    QString employeeKey_;
    QJsonObject created_;
    EmployeePicker* employee_;
    QComboBox* type_;
    TemplatePicker* templates_;
    QLineEdit* title_;
    RichTextEditor* body_;
    QPlainTextEdit* brief_;
    QPushButton *draft_, *create_, *send_;
    QLabel* unfilled_;
    StatusBanners* banners_;
};
