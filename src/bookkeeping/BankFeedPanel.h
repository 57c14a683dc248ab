#pragma once
#include "BatchRow.h"
#include "nav/AppContext.h"

#include <QJsonArray>
#include <QWidget>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class StatusBanners;

// The batch grid's bank side: the pending bank lines banner, "Load Bank Feed" with its dialog,
// "Import CSV" (a statement file), the Automator that fills the bank account across rows (with
// one undo), and marking the posted bank lines allocated. It works on the grid's rows and tells
// the grid when they changed.
class BankFeedPanel : public QWidget {
    Q_OBJECT
public:
    BankFeedPanel(AppContext& app, QList<BatchRow>& rows, StatusBanners* banners,
                  std::function<void()> changed, QWidget* parent = nullptr);
    // After a submit: the posted rows that came from the bank are marked allocated at the feed.
    void allocatePosted();
    void loadFeed();
    void openCsvImport();
    // New rows from the bank: they replace a lone empty row, else they are appended.
    void take(const QList<BatchRow>& incoming);
    int fillFromAutomator(); // rows changed
    void undoAutomator();
    qint64 pendingCount() const { return pending_; }
    QString bannerText() const;

private:
    void loadAccounts();
    void loadPending();
    void showBanner();
    void markRecorded(QJsonArray lines);
    void pick(const QJsonArray& lines);

    AppContext& app_;
    QList<BatchRow>& rows_;
    StatusBanners* banners_;
    std::function<void()> changed_;
    QJsonArray accounts_;
    qint64 pending_ = 0;
    bool dismissed_ = false;
    QFrame* banner_;
    QLabel* bannerTitle_;
    QPushButton *load_, *undo_;
    QComboBox *scope_, *bankAccount_;
    QCheckBox* onlyEmpty_;
    std::optional<QList<BatchRow>> beforeFill_;
};

// An imported bank line as a draft row of the grid: money out an expense, money in an income.
BatchRow batchRowFromBankLine(const QJsonObject& line);
