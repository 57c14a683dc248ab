#pragma once
#include "nav/AppContext.h"
#include "service/Reply.h"
#include "ui/Screen.h"

#include <QJsonObject>
#include <functional>

class PerformanceFilter;
class QPushButton;
class QVBoxLayout;
class StateView;
class StatusBanners;

// A performance report screen: its title, "Refresh" and "Export PDF", the date filter, the report
// the service computed (loaded when opened, on Apply and when the portfolio changes) drawn by the
// screen's own fill(), and in its place the error with "Retry" after a failed load.
class PerformanceScreen : public Screen {
    Q_OBJECT
public:
    using Fetch =
        std::function<void(const QString& from, const QString& to, QObject* ctx, ReplyCallback done)>;
    struct Kind {
        QString title, subtitle, pdfTitle, filePrefix, emptyText, exportFailure;
    };
    PerformanceScreen(AppContext& app, Kind kind, Fetch fetch);
    const QJsonObject& report() const { return report_; }
    PerformanceFilter* filter() const { return filter_; }
    StateView* state() const { return state_; }
    QString text() const; // everything the report shows, for tests
    // "task-performance_{portfolioId}_{from or all}_{to or current}.pdf"
    QString fileName() const;
    QJsonObject pdfData() const;
    void exportPdf();
    void load();

protected:
    // Draws the report into `page` (emptied before each call).
    virtual void fill(QVBoxLayout* page, const QJsonObject& report) = 0;
    AppContext& app_;

private:
    Kind kind_;
    Fetch fetch_;
    QJsonObject report_;
    PerformanceFilter* filter_;
    StateView* state_;
    StatusBanners* banners_;
    QWidget* content_;
    QVBoxLayout* contentLayout_;
    QPushButton* export_;
};
