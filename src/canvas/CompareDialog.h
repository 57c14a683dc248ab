#pragma once
#include "ui/DialogFrame.h"

#include <QJsonObject>

struct AppContext;
class QComboBox;
class QLabel;

// Compares the canvas with another of the portfolio's: per block, the items only on each side.
class CompareDialog : public DialogFrame {
    Q_OBJECT
public:
    CompareDialog(AppContext& app, const QJsonObject& canvas, QWidget* parent = nullptr);
    void compareWith(qint64 otherId);
    QString resultText() const;

private:
    void show(const QJsonObject& comparison);
    AppContext& app_;
    QJsonObject canvas_;
    QComboBox* other_;
    QLabel* result_;
};
