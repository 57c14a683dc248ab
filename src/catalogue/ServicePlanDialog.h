#pragma once
#include "ui/DialogFrame.h"

#include <QJsonArray>
#include <QJsonObject>

struct AppContext;
class QComboBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

// "Link Service Plan": links a catalogue service to a hosting service plan.
class ServicePlanDialog : public DialogFrame {
    Q_OBJECT
public:
    ServicePlanDialog(AppContext& app, const QJsonObject& service, QWidget* parent = nullptr);
    // "Plan {id}" unless the plan has a name or a panel plan name.
    static QString planLabel(const QJsonObject& plan);

signals:
    void linked(const QString& message);

private:
    void load();
    void link();

    AppContext& app_;
    QJsonObject service_;
    QJsonArray plans_;
    QComboBox* choice_;
    QLabel* count_;
    QVBoxLayout* list_;
    QPushButton* link_;
};
