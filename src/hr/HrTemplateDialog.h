#pragma once
#include "nav/AppContext.h"
#include "ui/DialogFrame.h"

#include <QJsonObject>
#include <QTimer>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QStackedWidget;
class RichTextEditor;

// Creates or edits one policy or contract template ("policies" or "contracts") in three steps: how
// it is made (drafted by the service's language model, or from scratch), the drafting from a type
// and details, then its type or orientation, title and body in the rich-text editor. Editing opens
// on the last step. Emits saved after the service stored it.
class HrTemplateDialog : public DialogFrame {
    Q_OBJECT
public:
    HrTemplateDialog(AppContext& app, const QString& kind, const QJsonObject& existing,
                     QWidget* parent = nullptr);
    QLineEdit* title() const { return title_; }
    RichTextEditor* editor() const { return body_; }
    void save();
    void goToStep(int step);
    int step() const;
    QComboBox* generatedType() const { return type_; }
    // Asks the drafting for the template's body from the chosen type and the details.
    void generate();

signals:
    void saved();

private:
    AppContext& app_;
    QString kind_;
    qint64 id_;
    QLineEdit *title_, *policyType_ = nullptr;
    QComboBox *orientation_ = nullptr, *type_;
    QPlainTextEdit* details_;
    QStackedWidget* stack_;
    QPushButton *generate_, *save_, *back3_;
    RichTextEditor* body_;
    QTimer progress_;
    int progressStep_ = 0;
};
