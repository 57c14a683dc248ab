#pragma once
#include "nav/AppContext.h"
#include "ui/Screen.h"

#include <QJsonObject>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class RecordListView;
class StatusBanners;

// "/payroll/payslips/drafts" and "/payroll/payslips/pending": the payslips waiting to be sent,
// of one run when the address names it; each viewed, previewed or sent again, or all the rows
// shown sent one after another ("Send All"), counting what went and what failed.
class ProcessPayslipsScreen : public Screen {
    Q_OBJECT
public:
    explicit ProcessPayslipsScreen(const ScreenArgs& args);

    RecordListView* list() const { return list_; }
    QPushButton* sendAllButton() const { return sendAll_; }
    QCheckBox* attachPdf() const { return attachPdf_; }
    QCheckBox* asyncSend() const { return async_; }
    QLineEdit* search() const { return search_; }
    QLabel* filteredLine() const { return filtered_; }
    void sendAll();
    void resend(const QJsonObject& payslip);
    void preview(const QJsonObject& payslip);
    bool isSending() const { return sending_; }

signals:
    void sendAllFinished(int ok, int failed);

private:
    void sendNext(QList<QJsonObject> rest, int ok, int failed);
    void updateSendAll();
    QJsonObject options() const;
    qint64 pid() const;

    AppContext& app_;
    QString runId_, runNumber_;
    StatusBanners* banners_;
    RecordListView* list_;
    QLineEdit* search_;
    QCheckBox *attachPdf_, *async_;
    QPushButton* sendAll_;
    QLabel *filtered_, *pageLine_;
    bool sending_ = false, loading_ = true;
};
