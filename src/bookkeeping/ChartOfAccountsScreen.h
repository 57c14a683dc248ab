#pragma once
#include "nav/AppContext.h"
#include "ui/RecordColumn.h"
#include "ui/Screen.h"

#include <QJsonArray>

class QLabel;
class QLineEdit;
class QTabBar;
class RecordListView;
class StatusBanners;

// The chart of accounts: summary cards, a tab per type, search, the account
// table with its row menu, and the add, edit, template and delete dialogs.
class ChartOfAccountsScreen : public Screen {
    Q_OBJECT
public:
    explicit ChartOfAccountsScreen(const ScreenArgs& args);
    const QJsonArray& accounts() const;
    RecordListView* list() const { return list_; }
    QString figure(const QString& name) const;
    StatusBanners* banners() const { return banners_; }
    void openAdd();
    void openTemplate();
    void openWelcome(); // opens by itself once when the chart loads empty
    void openEdit(const QJsonObject& account);
    void confirmDelete(const QJsonObject& account);

private:
    static QList<RecordColumn> columns();
    void load();
    void show(); // figures, tab counts and the rows the tab and search keep

    AppContext& app_;
    StatusBanners* banners_;
    QHash<QString, QLabel*> figures_;
    QLineEdit* search_;
    QTabBar* tabs_;
    RecordListView* list_;
    bool welcomed_ = false;
};
