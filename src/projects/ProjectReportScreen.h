#pragma once
#include "nav/AppContext.h"
#include "ui/Screen.h"

#include <QJsonObject>

class DetailShell;
class QLabel;
class QPushButton;
class QVBoxLayout;

// "/project-report/:projectId": the client-facing report the service computes, exported as the
// business report PDF or e-mailed.
class ProjectReportScreen : public Screen {
    Q_OBJECT
public:
    explicit ProjectReportScreen(const ScreenArgs& args);
    DetailShell* shell() const { return shell_; }
    const QJsonObject& report() const { return report_; }
    QString text() const; // everything the cards show, for tests
    void exportPdf();
    void openSend();
    // The report as the PDF writer gets it.
    QJsonObject pdfData() const;

private:
    void load();
    void show();

    AppContext& app_;
    qint64 id_;
    QJsonObject report_;
    DetailShell* shell_;
    QPushButton* export_;
    QWidget* cards_;
    QVBoxLayout* cardsLayout_;
};
