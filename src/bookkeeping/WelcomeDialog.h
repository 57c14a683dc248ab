#pragma once
#include "ui/DialogFrame.h"

// What accounts are, for a chart that holds none yet: the template recommended,
// or accounts made one by one.
class WelcomeDialog : public DialogFrame {
    Q_OBJECT
public:
    explicit WelcomeDialog(QWidget* parent = nullptr);

signals:
    void templateChosen();
    void manualChosen();
};
