#pragma once
#include "nav/AppContext.h"
#include "ui/DialogFrame.h"

#include <QJsonObject>

class QPushButton;
class TabbedForm;

// "Create New Lead" or "Edit Lead": the lead form in three tabs (Basic Info, Company Details,
// Additional) from the kit's tabbed form. Saving sends the lead body; a refusal shows the
// service's text in the dialog and its field errors beside the fields. The notes field is not filled from the
// lead: what is typed there replaces the lead's notes, and left empty keeps them.
class LeadDialog : public DialogFrame {
    Q_OBJECT
public:
    LeadDialog(AppContext& app, const QJsonObject& lead = {}, QWidget* parent = nullptr);

    // As a user types into a field, and presses "Create Lead" / "Update Lead".
    void setField(const QString& key, const QString& text);
    void submit();

signals:
    void saved(const QJsonObject& lead);

private:
    void save(const QJsonObject& values);
    AppContext& app_;
    qint64 id_ = 0;
    TabbedForm* form_;
    QPushButton* submit_;
};
