#pragma once
#include "ui/DialogFrame.h"

#include <QJsonObject>

struct AppContext;
class QCheckBox;
class QLineEdit;
class QPushButton;

// "Create Tax Rate" and "Edit Tax Rate". An edit sends only what changed.
class TaxRateDialog : public DialogFrame {
    Q_OBJECT
public:
    // `rate` empty: a new rate.
    TaxRateDialog(AppContext& app, const QJsonObject& rate, QWidget* parent = nullptr);
    void fill(const QString& name, const QString& code, const QString& percentage, bool isDefault);
    QPushButton* saveButton() const { return save_; }
    void save();

signals:
    void saved(const QString& message);

private:
    AppContext& app_;
    QJsonObject rate_;
    QLineEdit *name_, *code_, *percentage_;
    QCheckBox* default_;
    QPushButton* save_;
};
