#pragma once
#include "nav/AppContext.h"
#include "ui/Screen.h"

#include <QJsonArray>

class QLabel;
class QLineEdit;
class QTabBar;
class QTableWidget;
class StatusBanners;

// The chart of accounts: summary cards, a tab per type, search, the account
// table with its row menu, and the add, edit, template and delete dialogs.
class ChartOfAccountsScreen : public Screen {
    Q_OBJECT
public:
    explicit ChartOfAccountsScreen(const ScreenArgs& args);
    const QJsonArray& accounts() const { return accounts_; }
    QTableWidget* table() const { return table_; }
    QString figure(const QString& name) const;
    StatusBanners* banners() const { return banners_; }
    void openAdd();
    void openTemplate();
    void openEdit(const QJsonObject& account);
    void confirmDelete(const QJsonObject& account);

private:
    void load();
    void show();

    AppContext& app_;
    QJsonArray accounts_;
    bool loaded_ = false;
    StatusBanners* banners_;
    QHash<QString, QLabel*> figures_;
    QLineEdit* search_;
    QTabBar* tabs_;
    QTableWidget* table_;
    QLabel* empty_;
    QLabel* loading_;
};
