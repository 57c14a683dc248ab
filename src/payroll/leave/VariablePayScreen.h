#pragma once
#include "nav/AppContext.h"
#include "service/Reply.h"
#include "ui/Screen.h"

#include <QJsonArray>
#include <QSet>

class DateRangePicker;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QPushButton;
class RecordListView;
class StatCard;
class StatusBanners;

// "/payroll/overtime-management" and "/payroll/commissions-management": every active employee's
// overtime or commission entries of a range, searched and filtered on the device, approved one by
// one or in bulk. Entries a run holds are shown "Processed" and offer nothing.
class VariablePayScreen : public Screen {
    Q_OBJECT
public:
    VariablePayScreen(const ScreenArgs& args, QString kind);

    RecordListView* list() const { return list_; }
    StatusBanners* banners() const { return banners_; }
    DateRangePicker* range() const { return range_; }
    QLineEdit* search() const { return search_; }
    QComboBox* status() const { return status_; }
    QPushButton* bulkButton() const { return bulk_; }
    QCheckBox* selectAllBox() const { return selectAll_; }
    StatCard* figure(int i) const { return figures_.value(i); }
    const QJsonArray& rows() const { return rows_; }
    // The row's key: "{employee id}:{entry id}".
    static QString rowKey(const QJsonObject& row);
    void toggleSelected(const QJsonObject& row);
    void bulkApprove();
    void toggleApproval(const QJsonObject& row);
    QMenu* actionMenu(const QJsonObject& row);
    void load();

private:
    qint64 pid() const;
    // Every active employee's entries of the range at once, sorted newest first; some failing is a
    // warning, all failing the load's failure.
    void gather(ReplyCallback finish);
    QList<QJsonObject> shownSelectable() const;
    void refresh();
    void refreshSelection();

    AppContext& app_;
    QString kind_;
    StatusBanners* banners_;
    QLineEdit* search_;
    DateRangePicker* range_;
    QComboBox* status_;
    QPushButton* bulk_;
    QCheckBox* selectAll_;
    QList<StatCard*> figures_;
    RecordListView* list_;
    QJsonArray rows_;
    QSet<QString> selected_;
    int loads_ = 0;
};
