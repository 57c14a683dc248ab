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
    QPlainTextEdit* brief() const { return brief_; }
    QPushButton* draftButton() const { return draft_; }
    void chooseTemplate(const QJsonObject& templ);
    // Asks the service's drafting for a first draft from the type, the employee and the brief; the
    // draft lands in the editor for the user to read and change, never sent from here.
    void generateDraft();
    void create();
    // The wizard's steps: 1 employee, 2 template or drafting with its conversation, 3 the editor,
    // 4 the review (and, once created, what was stored and the sending).
    void goToStep(int step);
    int step() const;
    QPlainTextEdit* request() const { return request_; }
    QPushButton* applyButton() const { return apply_; }
    // Asks the drafting to rewrite the draft as the request says; the answer replaces the body.
    void applyChanges();

private:
    void talk(const QString& who, const QString& text);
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
    QPushButton *draft_, *create_, *send_, *next_, *review_, *apply_;
    QPlainTextEdit *conversation_, *request_;
    QStackedWidget* stack_;
    QTextBrowser* preview_;
    QLabel *unfilled_, *stepTitle_, *stepCaption_, *summary_;
    StatusBanners* banners_;
};
