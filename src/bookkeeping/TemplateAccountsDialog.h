#pragma once
#include <QDialog>
#include <QJsonArray>
#include <QList>

class QCheckBox;
class QLabel;
class QPushButton;
class QVBoxLayout;
struct AppContext;

// The Template Accounts sheet: the 40-account built-in chart, rows whose name
// the portfolio already has marked "Already exists", the selected rows created
// one at a time in order. A failed row does not stop the others.
class TemplateAccountsDialog : public QDialog {
    Q_OBJECT
public:
    TemplateAccountsDialog(AppContext& app, const QJsonArray& existing, QWidget* parent = nullptr);
    void createSelected();
    int created() const;
    int selectable() const;
    bool isRunning() const { return running_; }
    // The portfolio's accounts as they now stand: rows whose name appeared since read "Already exists".
    void setExisting(const QJsonArray& existing);

signals:
    void batchDone(); // the opener reloads its list

private:
    struct Row {
        int index;
        bool duplicate, selected;
        QString status, error; // idle, duplicate, creating, success, error
        QCheckBox* box;
        QLabel* badge;
    };
    void createNext(int from);
    void refresh();

    AppContext& app_;
    QList<Row> rows_;
    bool running_ = false;
    QLabel *available_, *selected_, *created_, *footer_;
    QPushButton *toggle_, *create_, *cancel_;
};
