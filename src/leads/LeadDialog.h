#pragma once
#include "nav/AppContext.h"
#include "ui/StepFormDialog.h"

// "Create New Lead" or "Edit Lead": the lead form in three parts (Basic Info, Company Details,
// Additional). Saving sends the lead body; a refusal shows the service's text in the dialog and
// its field errors beside the fields. The notes field is not filled from the lead: what is
// typed there replaces the lead's notes, and left empty keeps them.
class LeadDialog : public StepFormDialog {
    Q_OBJECT
public:
    LeadDialog(AppContext& app, const QJsonObject& lead = {}, QWidget* parent = nullptr);

signals:
    void saved(const QJsonObject& lead);

private:
    void save(const QJsonObject& values);
    AppContext& app_;
    qint64 id_ = 0;
};
