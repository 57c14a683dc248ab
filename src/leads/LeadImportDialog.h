#pragma once
#include "CsvReader.h"
#include "nav/AppContext.h"
#include "ui/DialogFrame.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

class QComboBox;
class QGridLayout;
class QLabel;
class QTableWidget;

// "Import Leads": a spreadsheet saved as CSV is read on the device (header row, then rows), each
// lead field is given a column (guessed from the headers by the service, changeable here), the
// service checks every row and the preview shows each row's problems; "Import" sends them all,
// and the service takes every row or none.
class LeadImportDialog : public DialogFrame {
    Q_OBJECT
public:
    LeadImportDialog(AppContext& app, QWidget* parent = nullptr);
    // Reads the file's text (what choosing a file does), then asks for the preview.
    void readText(const QString& text);
    void setColumn(const QString& field, int column); // -1: none
    void runImport();
    QTableWidget* preview() const { return preview_; }
    QString summary() const;

signals:
    void imported(int count);

private:
    void choose();
    void check(bool dryRun);
    void showMapping(const QJsonObject& mapping);
    void showPreview(const QJsonObject& result);
    QJsonObject request(bool dryRun) const;
    AppContext& app_;
    csv::Table table_;
    QGridLayout* mapping_;
    QHash<QString, QComboBox*> columns_;
    QTableWidget* preview_;
    QLabel* summary_;
    class QPushButton* import_;
    bool quiet_ = false; // while the mapping is filled in from the service's guess
};
