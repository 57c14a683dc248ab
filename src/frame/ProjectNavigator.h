#pragma once
#include "nav/AppContext.h"

#include <QJsonArray>
#include <QWidget>

class QLabel;
class QVBoxLayout;

// The sidebar's projects in Productivity mode: read when it is made (the mode became "work") and
// when the portfolio changes, filtered "Active" (also projects without a status), "All", "On Hold" or
// "Done", statuses compared in lower case. A project opens its tasks ("/tasks?project=12"); the
// project a "/tasks" location names is marked. A failed read leaves the list empty.
class ProjectNavigator : public QWidget {
    Q_OBJECT
public:
    explicit ProjectNavigator(AppContext& app, QWidget* parent = nullptr);
    // Whether a project shows under a filter ("active", "all", "on_hold", "completed").
    static bool shows(const QJsonObject& project, const QString& filter);
    // "Mokoena Bakery • 40% complete", or the status (blanks for underscores) without a client.
    static QString detailOf(const QJsonObject& project);
    void setFilter(const QString& filter);
    void load();
    QStringList shownNames() const;
    void refresh(); // shows the projects again, the one the location names marked

private:
    AppContext& app_;
    QJsonArray projects_;
    QString filter_ = "active";
    bool loading_ = false;
    int asked_ = 0;
    QLabel* count_;
    QVBoxLayout* rows_;
    QWidget* list_;
};
