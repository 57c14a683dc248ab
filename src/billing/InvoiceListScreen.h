#pragma once
#include "nav/AppContext.h"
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
class QTableWidget;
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

    const QJsonArray& rows() const { return rows_; }
    QString figure(const QString& card) const;
    QUrlQuery filters() const;
    qint64 total() const { return total_; }
    int page() const { return page_; }
    StatusBanners* banners() const { return banners_; }
    // The delete confirmation for an invoice of the table.
    class QDialog* askDelete(const QJsonObject& invoice);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void loadFigures();
    void loadPage(int page);
    void showRows();
    void showPager();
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
    QTableWidget* table_;
    QLabel *empty_, *showing_;
    QHBoxLayout* pager_;
    QJsonArray rows_;
    qint64 total_ = 0;
    int page_ = 1, loads_ = 0;
};
