#pragma once
#include "nav/AppContext.h"
#include "ui/DialogFrame.h"

#include <QHash>

class QComboBox;

// What reaches the member of each kind of notification: nothing, the program, or the program and
// e-mail. Opens with the member's choices (the portfolio's defaults where none was made).
class NotificationChoicesDialog : public DialogFrame {
    Q_OBJECT
public:
    NotificationChoicesDialog(AppContext& app, QWidget* parent = nullptr);
    void choose(const QString& kind, const QString& delivery);
    void save();

signals:
    void saved();

private:
    AppContext& app_;
    QHash<QString, QComboBox*> choices_;
};
