#pragma once
#include <QDialog>
#include <QJsonArray>
#include <QJsonObject>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;
struct AppContext;

// The Add New Account and Edit Account sheets. A new account's code is the
// next free code of its type; an edited account keeps its code.
class AccountDialog : public QDialog {
    Q_OBJECT
public:
    // `account` empty: a new account numbered among `existing`.
    AccountDialog(AppContext& app, const QJsonArray& existing, const QJsonObject& account,
                  QWidget* parent = nullptr);
    void setField(const QString& name, const QString& value); // "account_type", "account_name", "description"
    QString code() const;
    QString error() const;
    void save();

signals:
    void saved();

private:
    AppContext& app_;
    QJsonArray existing_;
    bool numbered_ = false; // the chart was read for numbering
    QJsonObject account_;
    QComboBox* type_;
    QLineEdit* code_;
    QLineEdit* name_;
    QTextEdit* description_;
    QCheckBox *active_, *longTerm_;
    QLabel* error_;
    QPushButton* save_;
    QPushButton* cancel_;
};
