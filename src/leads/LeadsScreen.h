#pragma once
#include "nav/AppContext.h"
#include "ui/Screen.h"

#include <QHash>
#include <QJsonArray>
#include <QUrlQuery>

class QComboBox;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class LeadBoard;
class RecordListView;
class StatCard;
class StateView;
class StatusBanners;

// "/leads", "Lead Acquisition": the pipeline of the current portfolio as a board (drag between
// stages) or a list, the acquisition figures, filters, and the lead's dialogs (create, edit,
// details with notes and conversion, import).
class LeadsScreen : public Screen {
    Q_OBJECT
public:
    explicit LeadsScreen(const ScreenArgs& args);
    LeadBoard* board() const { return board_; }
    RecordListView* list() const { return list_; }
    QUrlQuery filters() const;
    QString figure(const QString& card) const;
    void setFilter(const QString& which, const QString& value); // "status", "quality_grade", "source"
    void openLead(const QJsonObject& lead);
    void openCreate();
    void openImport();

private:
    QWidget* buildFilters();
    void reload();
    void loadFigures();
    void moveLead(const QJsonObject& lead, const QString& stage);
    void refreshClear();

    AppContext& app_;
    StatusBanners* banners_;
    class QLabel* more_;
    QHash<QString, StatCard*> figures_;
    QLineEdit* search_ = nullptr;
    QHash<QString, QComboBox*> choices_;
    QPushButton* clear_ = nullptr;
    QPushButton *boardButton_ = nullptr, *listButton_ = nullptr;
    QStackedWidget* views_;
    StateView* state_;
    LeadBoard* board_;
    RecordListView* list_;
    QJsonArray leads_;
    int loads_ = 0; // the newest read; older answers are dropped
};
