#pragma once
#include "nav/AppContext.h"
#include "ui/Screen.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QUrlQuery>
#include <functional>

class QLabel;
class QLineEdit;
class QComboBox;
class QCheckBox;
class QTimer;
class NewClientDialog;
class RecordListView;
class StatCard;
class StatusBanners;

// "/clients": the portfolio's customers with the overview, filters and a paged table.
class ClientListScreen : public Screen {
    Q_OBJECT
public:
    explicit ClientListScreen(const ScreenArgs& args);
    const QJsonArray& rows() const;
    const QUrlQuery& lastQuery() const { return lastQuery_; }
    QString figure(const QString& card) const; // the text of a figure card
    RecordListView* list() const { return list_; }
    NewClientDialog* openCreate();
    // What the confirmation's "Delete Customer" does; `answered` runs with the error text ("" when done).
    void deleteClient(qint64 id, const std::function<void(const QString&)>& answered = {});
    StatusBanners* banners() const { return banners_; }
    // The query the filters give now.
    QUrlQuery query() const;

private:
    void reloadAll();
    void loadOverview();
    void showOverview(bool loaded);
    void showHelp(qint64 total);
    void askDelete(const QJsonObject& client);
    QWidget* buildHelp();
    QWidget* buildFilters();
    QString money(const QJsonValue& value) const;

    AppContext& app_;
    QJsonObject overview_;
    QUrlQuery lastQuery_;
    QString status_;
    QLabel* subtitle_;
    QHash<QString, StatCard*> figures_;
    QWidget* overviewCards_;
    QLineEdit *search_, *country_, *terms_;
    QComboBox* sort_;
    QCheckBox* rfm_;
    QTimer* debounce_;
    RecordListView* list_;
    QWidget* help_;
    QLabel* helpLine_;
    class QPushButton* helpAdd_;
    StatusBanners* banners_;
};
