#pragma once
#include "app/AppContext.h"
#include "app/Screen.h"

#include <QJsonArray>
#include <QIcon>
#include <QJsonObject>
#include <QUrlQuery>
#include <functional>

class QLabel;
class QTableWidget;
class QLineEdit;
class QComboBox;
class QCheckBox;
class QTimer;
class QVBoxLayout;
class QButtonGroup;
class StatusBanners;
class NewClientDialog;

// "/clients": the portfolio's customers with the overview, filters and table.
class ClientListScreen : public Screen {
    Q_OBJECT
public:
    explicit ClientListScreen(const ScreenArgs& args);
    const QJsonArray& rows() const { return rows_; }
    const QUrlQuery& lastQuery() const { return lastQuery_; }
    QString figure(const QString& card) const; // the text of a figure card
    NewClientDialog* openCreate();
    // What the confirmation's "Delete Customer" does; `answered` runs when the service has replied.
    void deleteClient(qint64 id, const std::function<void()>& answered = {});
    StatusBanners* banners() const { return banners_; }
    // The query the filters give now.
    QUrlQuery query() const;

private:
    void loadOverview();
    void loadList();
    void showRows();
    void showOverview();
    void askDelete(const QJsonObject& client);
    QString money(const QJsonValue& value) const;
    QIcon initialsIcon(const QString& initials);
    // A click on a row: the name opens the client; the actions cell's icons view, edit or delete.
    void rowClicked(int row, int column, int x);

    AppContext& app_;
    QJsonArray rows_;
    QJsonObject overview_;
    bool hasOverview_ = false;
    QUrlQuery lastQuery_;
    QString status_;
    QLabel* subtitle_;
    QHash<QString, QLabel*> figures_;
    QWidget* overviewCards_;
    QLineEdit *search_, *country_, *terms_;
    QComboBox* sort_;
    QCheckBox* rfm_;
    QTimer* debounce_;
    QTableWidget* table_;
    QLabel* empty_;
    QWidget* help_;
    StatusBanners* banners_;
    int listLoads_ = 0;
};
