#pragma once
#include "nav/AppContext.h"
#include "ui/Screen.h"

#include <QJsonArray>
#include <QJsonObject>

class CanvasDialog;
class FlowLayout;
class QComboBox;
class QLineEdit;
class QStackedWidget;
class QTimer;
class StateView;
class StatusBanners;

// "/business-model-canvas": the portfolio's canvases as cards, filtered by status and a search,
// with creating, editing, duplicating, deleting and importing a canvas file.
class CanvasListScreen : public Screen {
    Q_OBJECT
public:
    explicit CanvasListScreen(const ScreenArgs& args);
    void reload();
    CanvasDialog* openCreate();
    CanvasDialog* openEdit(const QJsonObject& canvas);
    void duplicate(const QJsonObject& canvas);
    void askDelete(const QJsonObject& canvas);
    // Creates a canvas from a file the board's "Export" wrote; the failure text, "" when sent.
    QString importFile(const QString& path);
    const QJsonArray& canvases() const { return canvases_; }
    StatusBanners* banners() const { return banners_; }
    StateView* state() const { return state_; }
    QComboBox* statusFilter() const { return status_; }
    QLineEdit* searchField() const { return search_; }

private:
    void show(const QJsonArray& canvases);
    QWidget* card(const QJsonObject& canvas);
    CanvasDialog* openDialog(const QJsonObject& canvas); // empty: a new canvas

    AppContext& app_;
    QJsonArray canvases_;
    int generation_ = 0;
    StatusBanners* banners_;
    QComboBox* status_;
    QLineEdit* search_;
    QTimer* pause_;
    QStackedWidget* stack_;
    StateView* state_;
    QWidget* grid_;
    FlowLayout* flow_;
};
