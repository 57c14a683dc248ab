#pragma once
#include "DashboardRules.h"

#include <QFrame>

class QLabel;
class QProgressBar;
class FlowLayout;

// "Complete Your Portfolio": how much of the profile is filled in, what is
// missing, and a button to the portfolio's editor.
class CompletenessPanel : public QFrame {
    Q_OBJECT
public:
    explicit CompletenessPanel(QWidget* parent = nullptr);
    void show(const dashboard_rules::Completeness& c);
    QString badge() const;
    QStringList missingShown() const;

signals:
    void completeRequested();

private:
    QLabel *badge_, *sentence_, *count_;
    QProgressBar* bar_;
    QWidget* missingBox_;
    FlowLayout* missing_;
};
