#pragma once
#include "StatementLines.h"
#include "StatementSheet.h"
#include "nav/AppContext.h"
#include "ui/DialogFrame.h"

#include <QByteArray>
#include <QJsonArray>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QStackedWidget;
class QTableWidget;

// "Import CSV": a bank statement file into draft rows of the batch grid, in three steps: the
// bank's layout, the file (CSV or OFX), then the columns, the row range and the preview with
// each row's issues. The file is read and checked off the window's thread; the service then
// stores the valid rows as imported bank lines of the chosen bank account, marking those it
// already has ("already imported", left out unless the user insists), and the new lines are
// handed to `imported` with their ids.
class StatementImportSheet : public DialogFrame {
    Q_OBJECT
public:
    // `bankAccounts`: the portfolio's asset accounts ({id, account_name}), the statement's account.
    StatementImportSheet(AppContext& app, const QJsonArray& bankAccounts, QWidget* parent = nullptr);
    void chooseTemplate(const QString& name);
    void readFile(const QString& fileName, const QByteArray& bytes); // as if dropped
    int step() const;                                                // 1 to 3
    QString summary() const;
    QTableWidget* preview() const { return preview_; }
    void importRows();
    // The current mapping kept as the user's own layout under "import_templates", by column names.
    void saveTemplate(const QString& name);
    static QList<statement::Template> savedTemplates(AppContext& app);

signals:
    void
    imported(const QJsonArray& lines); // the stored lines: id, transaction_date, description, amount, kind…

protected:
    void dragEnterEvent(class QDragEnterEvent* event) override;
    void dropEvent(class QDropEvent* event) override;

private:
    void showSheet();
    void recheck();
    void checkDuplicates();
    QJsonObject requestBody(bool dryRun) const;

    AppContext& app_;
    QStackedWidget* steps_;
    QLabel *fileNote_, *summary_, *mapNote_;
    QComboBox* account_;
    QList<QComboBox*> mapping_;
    QSpinBox *start_, *end_;
    QCheckBox* insist_;
    QTableWidget* preview_;
    QPushButton* import_;
    class QLineEdit* templateName_;
    statement::Template layout_;
    QString fileName_;
    QByteArray bytes_;
    bool isOfx_ = false;
    statement::Sheet sheet_;
    QList<statement::Line> lines_;
    QSet<int> already_; // rows the service already has
    int reading_ = 0;   // the read in flight, so a late one is dropped
};
