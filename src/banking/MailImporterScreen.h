#pragma once
#include "nav/AppContext.h"
#include "ui/Screen.h"

class QPushButton;
class RecordListView;
class StatusBanners;

// "/banking/mail-importer", "Banking Mail Importer": the bank feed's recent log for this
// portfolio and a pass over every unread e-mail of its mailbox.
class MailImporterScreen : public Screen {
    Q_OBJECT
public:
    explicit MailImporterScreen(const ScreenArgs& args);
    RecordListView* log() const { return log_; }
    RecordListView* candidates() const { return candidates_; }
    void runAll();

private:
    AppContext& app_;
    StatusBanners* banners_;
    QPushButton* run_;
    RecordListView *candidates_, *log_;
};
