#pragma once
#include "nav/AppContext.h"
#include "ui/Screen.h"

#include <QHash>
#include <QJsonObject>

class BoardLane;
class QGridLayout;
class QLabel;
class QPushButton;
class QStackedWidget;
class StateView;
class StatusBanners;

// "/business-model-canvas/view/{id}": the nine blocks of one canvas. Items are added, removed
// and dragged between blocks; each change shows at once and saves the whole canvas on the copy
// it was read at, so a change someone else saved meanwhile is never overwritten: the board
// reloads with it and says so.
class CanvasBoardScreen : public Screen {
    Q_OBJECT
public:
    explicit CanvasBoardScreen(const ScreenArgs& args);

    void reload();
    void addItem(const QString& block, const QString& name, const QString& description);
    void removeItem(const QString& block, int index);
    // Takes the item out of its block and appends it to the target block (its own included).
    void moveItem(const QString& from, int index, const QString& to);
    void openAdd(const QString& block);
    void openEdit();
    void duplicate();
    void askDelete();
    // The canvas on one landscape page, and as a file the list's "Import" takes back.
    QString exportPdf(const QString& path);
    void exportFile(const QString& path);
    void openCompare();

    const QJsonObject& canvas() const { return canvas_; }
    QStringList itemNames(const QString& block) const;
    bool isSaving() const { return saving_; }
    StatusBanners* banners() const { return banners_; }
    StateView* state() const { return state_; }
    BoardLane* lane(const QString& block) const { return lanes_.value(block); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void show(const QJsonObject& canvas);
    void fillLane(const QString& block);
    void fitRows(BoardLane* lane);
    void change(const QJsonObject& blocks);
    void save();
    void arrange(bool wide);
    QWidget* blockBox(const QString& block, const QString& title);

    AppContext& app_;
    qint64 id_ = 0;
    QJsonObject canvas_;
    bool saving_ = false, dirty_ = false, wide_ = true;
    int generation_ = 0;
    StatusBanners* banners_;
    QStackedWidget* stack_;
    StateView* state_;
    QWidget* board_;
    QGridLayout* grid_;
    QLabel *name_, *status_, *version_, *savingMark_;
    QHash<QString, BoardLane*> lanes_;
    QHash<QString, QWidget*> boxes_;
};
