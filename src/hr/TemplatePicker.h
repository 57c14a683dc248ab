#pragma once
#include "nav/AppContext.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonObject>

// The portfolio's templates of one kind ("policies" or "contracts") to choose from: "Loading..."
// while they come, then "Select template..." and each by its title (else "Template #{id}").
class TemplatePicker : public QComboBox {
    Q_OBJECT
public:
    TemplatePicker(AppContext& app, const QString& kind, QWidget* parent = nullptr);
    // The chosen template, or an empty object.
    QJsonObject current() const;
    void load();

signals:
    void chosen(const QJsonObject& templ);
    void failed(const QString& error);
    void loaded();

private:
    AppContext& app_;
    QString kind_;
    QJsonArray list_;
};
