#pragma once
#include "nav/AppContext.h"
#include "ui/DialogFrame.h"

#include <QJsonObject>

class QComboBox;
class QLineEdit;
class RichTextEditor;

// Creates or edits one policy or contract template ("policies" or "contracts"): its type or
// orientation, title and body in the rich-text editor. Emits saved after the service stored it.
class HrTemplateDialog : public DialogFrame {
    Q_OBJECT
public:
    HrTemplateDialog(AppContext& app, const QString& kind, const QJsonObject& existing,
                     QWidget* parent = nullptr);
    QLineEdit* title() const { return title_; }
    RichTextEditor* editor() const { return body_; }
    void save();

signals:
    void saved();

private:
    AppContext& app_;
    QString kind_;
    qint64 id_;
    QLineEdit *title_, *policyType_ = nullptr;
    QComboBox* orientation_ = nullptr;
    RichTextEditor* body_;
};
