#pragma once
#include "nav/AppContext.h"
#include "ui/RecordColumn.h"
#include "ui/Screen.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QUrlQuery>

class QComboBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class RecordListView;
class QTimer;
class QVBoxLayout;
class StatusBanners;
class InvoiceCharts;

// "/billing": the portfolio's invoices. The cards, status counts and charts
// are the service's figures over every invoice; the table is one page of the
// service's filtered list, eight rows at a time.
class InvoiceListScreen : public Screen {
    Q_OBJECT
public:
    static constexpr int kPerPage = 8;
    explicit InvoiceListScreen(const ScreenArgs& args);

    const QJsonArray& rows() const;
    QString figure(const QString& card) const;
    QUrlQuery filters() const;
    qint64 total() const;
    int page() const;
    RecordListView* list() const { return list_; }
    StatusBanners* banners() const { return banners_; }
    // The delete confirmation for an invoice of the table.
    class QDialog* askDelete(const QJsonObject& invoice);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void loadFigures();
    static QList<RecordColumn> columns();
    void loadPage(int page);
    void open(const QJsonObject& invoice);
    QString money(const QJsonValue& amount) const;
    QString currency() const;

    AppContext& app_;
    StatusBanners* banners_;
    QHash<QString, QLabel*> figures_;
    InvoiceCharts* charts_;
    QList<QWidget*> cards_;
    class QGridLayout* cardGrid_;
    QWidget* help_;
    QLineEdit* search_;
    QComboBox* status_;
    QTimer* debounce_;
    RecordListView* list_;
    QLabel* showing_;
};
