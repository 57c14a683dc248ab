#pragma once
#include "nav/AppContext.h"
#include "reports/ReportFigures.h"
#include "ui/Screen.h"

#include <QJsonObject>
#include <QList>

class QDateEdit;
class QLabel;
class QPushButton;
class QVBoxLayout;
class StateView;
class StatusBanners;

// The frame the revenue, invoices, clients and services reports share: the title with the
// portfolio's logo, the preset buttons and a custom date range ("Apply" with both dates, "Reset"
// while one is filled), "Refresh", the export through the report writer, a loading line, and in
// place of the report the error with "Retry" after a failed load. Each screen draws its sections
// in fill().
class ReportScreen : public Screen {
    Q_OBJECT
public:
    struct Kind {
        QString report; // "revenue": the operation and the export's file name
        QString title, subtitle;
        QString noun; // "revenue": "Loading revenue data...", "Failed to load revenue report"
        QString exportText = "Export";
        QString fromCaption = "Start Date", toCaption = "End Date";
        report_figures::LabelStyle labels = report_figures::LabelStyle::Short;
        bool riskNote = true; // "Automated attention points detected in this range."
        bool filtersCard = false;
    };
    ReportScreen(AppContext& app, Kind kind);

    const QJsonObject& report() const { return report_; }
    QString preset() const { return preset_; }
    StateView* state() const { return state_; }
    QString fileName() const;    // "revenue-report-{UTC date}.pdf"
    QString text() const;        // everything the report shows, for tests
    QJsonObject pdfData() const; // the loaded report with the time it was made
    QString currency() const;
    void choosePreset(const QString& preset);
    void setDates(const QDate& from, const QDate& to); // an invalid date empties its field
    void apply();
    void reset();
    void exportPdf();
    void load();

protected:
    // Draws the report's sections into `page` (emptied before each call).
    virtual void fill(QVBoxLayout* page, const QJsonObject& sections) = 0;
    AppContext& app_;

private:
    void updateControls();
    void showLogo(const QString& logoUrl);
    QString dateOf(const QDateEdit* field) const;

    Kind kind_;
    QString preset_ = "last_30d";
    QJsonObject report_;
    bool loading_ = false;
    int generation_ = 0;
    QList<QPushButton*> presets_;
    QDateEdit *from_, *to_;
    QPushButton *apply_, *reset_, *refresh_, *export_;
    QLabel *logo_, *loadingLine_;
    StatusBanners* banners_;
    StateView* state_;
    QWidget* content_;
    QVBoxLayout* contentLayout_;
};
