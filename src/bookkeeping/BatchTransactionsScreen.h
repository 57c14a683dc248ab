#pragma once
#include "BatchRow.h"
#include "nav/AppContext.h"
#include "ui/Screen.h"

#include <QJsonArray>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class StatusBanners;
class BankFeedPanel;

// Plain-language rows (expense, income, transfer) typed into a grid and posted
// together as balanced entries. The service posts the rows all or none: a
// refused row is marked and nothing of the batch is posted.
class BatchTransactionsScreen : public Screen {
    Q_OBJECT
public:
    explicit BatchTransactionsScreen(const ScreenArgs& args);

    QList<BatchRow>& rows() { return rows_; }
    // Shows the rows again after a test or a caller changed them.
    void refresh() { rebuild(); }
    void addRow();
    void submitAll();
    StatusBanners* banners() const { return banners_; }
    QCheckBox* autoClear() const { return autoClear_; }
    bool isSubmitting() const { return submitting_; }

private:
    void loadAccounts();
    void rebuild();
    void showTotals();
    QWidget* picker(int row, const QString& field, const QStringList& types, const QString& placeholder,
                    const QString& leaveOut = {});
    QWidget* statusCell(const BatchRow& r) const;
    int indexOf(const QString& key) const;
    void clearSuccessful();

    AppContext& app_;
    QList<BatchRow> rows_;
    QJsonArray accounts_;
    bool accountsLoading_ = true;
    bool submitting_ = false;
    StatusBanners* banners_;
    QLabel* title_;
    QLabel* total_;
    QLineEdit* search_;
    QTableWidget* grid_;
    QCheckBox* autoClear_;
    QList<QPushButton*> submitButtons_, clearButtons_;
    BankFeedPanel* bankFeed_;
};
