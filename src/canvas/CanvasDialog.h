#pragma once
#include "ui/DialogFrame.h"

#include <QJsonObject>

struct AppContext;
class QPushButton;
class TabbedForm;

// "Create New Canvas" / "Edit Canvas": the form's three tabs ("Basic Info", "Building Blocks",
// "Costs & Revenue"); saving sends the whole form with the blocks as held and closes on success.
class CanvasDialog : public DialogFrame {
    Q_OBJECT
public:
    // `canvas` empty: a new canvas; else the canvas to edit, its nine blocks included.
    CanvasDialog(AppContext& app, const QJsonObject& canvas, QWidget* parent = nullptr);
    TabbedForm* form() const { return form_; }
    void submit();

signals:
    void saved(const QString& message);

private:
    AppContext& app_;
    QJsonObject canvas_;
    TabbedForm* form_;
    QPushButton* save_;
};
