#pragma once
#include "nav/AppContext.h"
#include "ui/Screen.h"

#include <QJsonArray>

class QLabel;
class QLineEdit;
class QPushButton;
class QFrame;
class RecordListView;
class StatusBanners;

// "/connect-bank", "Connect Your Bank": the portfolio's bank inboxes (create, read now, disable or
// enable, delete), the pending-lines banner, and the imported lines with their status filter and
// search, deleted one by one.
class ConnectBankScreen : public Screen {
    Q_OBJECT
public:
    explicit ConnectBankScreen(const ScreenArgs& args);
    RecordListView* inboxes() const { return inboxes_; }
    RecordListView* lines() const { return lines_; }
    QString pendingText() const;
    void setStatus(const QString& status); // "", "pending", "allocated"
    QString status() const { return status_; }
    void openCreate();
    void openInstructions();
    void openEdit(const QJsonObject& inbox);
    // The listed lines as "selected-imported-transactions-{date}.csv" in the folder chosen.
    void exportCsv();

private:
    void reload();
    QString filterKey() const;
    void keepFilters();
    void restoreFilters();
    void loadPending();
    void act(int action, const QJsonObject& inbox);
    void deleteLine(const QJsonObject& line);

    AppContext& app_;
    StatusBanners* banners_;
    QFrame* pending_;
    QLabel *pendingTitle_, *inboxTitle_, *linesTitle_;
    QLineEdit* search_;
    class DateRangePicker* dates_;
    bool datesChosen_ = false; // every date until the user picks a period
    QList<QPushButton*> statusButtons_;
    QString status_ = "pending";
    QJsonArray banks_;
    RecordListView *inboxes_, *lines_;
};
