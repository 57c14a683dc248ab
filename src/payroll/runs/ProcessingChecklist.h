#pragma once
#include "ui/DialogFrame.h"

#include <QJsonObject>

struct AppContext;
class QCheckBox;
class QLabel;
class QPushButton;

// "Payroll Processing Checklist": before a draft run is processed, the active employees, the
// overtime and commissions of the period still waiting for approval (every employee's asked at
// once; one that fails counts none) and the employees without a salary. "Continue Processing"
// stays off while anything waits for approval or nobody is active.
class ProcessingChecklist : public DialogFrame {
    Q_OBJECT
public:
    ProcessingChecklist(AppContext& app, const QJsonObject& run, QWidget* parent = nullptr);

    struct Counts {
        int active = 0, overtime = 0, commissions = 0, missingSalary = 0;
        QStringList affected; // the first three with an entry waiting
    };
    Counts counts() const { return counts_; }
    bool sendEmails() const;
    bool attachPdf() const;
    QPushButton* continueButton() const { return continue_; }
    bool isLoaded() const { return loaded_; }

signals:
    void loaded();
    void continued(const QJsonObject& options); // send_emails, attach_pdf

private:
    void loadEmployees(const QString& from, const QString& to);
    void countEntries(const QList<QJsonObject>& active, const QString& from, const QString& to);
    void show(const Counts& counts);

    AppContext& app_;
    QJsonObject run_;
    Counts counts_;
    QLabel *active_, *overtime_, *commissions_, *missing_, *approvalText_, *affected_, *setupText_;
    QCheckBox *emails_, *pdf_;
    QPushButton* continue_;
    bool loaded_ = false;
};
