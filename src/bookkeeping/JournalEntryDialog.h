#pragma once
#include "nav/AppContext.h"
#include "ui/DialogFrame.h"

#include <Money.h>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>

class QComboBox;
class QDateEdit;
class QGridLayout;
class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;

// The journal editor: an entry of any number of lines, each debiting or crediting
// one account, checked to balance before it is sent, with VAT split out of a line
// at one of the portfolio's tax rates. It records a new entry, edits a posted one
// in place (the service keeps what it was) and converts an unallocated one.
class JournalEntryDialog : public DialogFrame {
    Q_OBJECT
public:
    enum Mode { Create, Edit, Convert };
    // `transaction` is the record as listed (with its lines); empty for a new entry.
    JournalEntryDialog(AppContext& app, Mode mode, const QJsonObject& transaction, QWidget* parent = nullptr);

    int lineCount() const { return int(lines_.size()); }
    void addLine();
    void removeLine(int index);
    // Sets a line; amounts as people type them ("1 150,00"), empty for none.
    void setLine(int index, qint64 accountId, const QString& debit, const QString& credit,
                 const QString& description = {});
    void setHeader(const QDate& date, const QString& description, const QString& reference);
    // Splits VAT out of a line whose amount includes it, at `ratePercent` ("15"): the line keeps
    // the amount before VAT and a new line on the VAT account takes the VAT, on the same side.
    bool splitVat(int index, const QString& ratePercent);
    // The first rule the entry breaks, as it is shown; empty when it may be sent.
    QString problem() const;
    Money debits() const;
    Money credits() const;
    bool accountsLoaded() const { return accountsLoaded_; }
    void save();

    // Simple mode: money moves from one account to another, the first line debiting the "From"
    // account and the second crediting the "To" account with one amount. An edit opens in it when
    // the entry is two such lines; the journal's other entries open in the line table.
    bool isSimple() const { return simple_; }
    QString modeHeading() const; // "Simple Transaction" or "Advanced Editing"
    // Keeps only the first two lines (padding to two); the switch asks first when it drops any.
    void useSimple();
    void useAdvanced();
    void setSimple(qint64 fromAccount, qint64 toAccount, const QString& amount);

signals:
    void saved(const QString& message);

private:
    struct LineRow {
        QComboBox* account;
        QLineEdit *description, *debit, *credit;
        QToolButton* remove;
    };
    void loadChoices();
    void fillAccounts(QComboBox* box, qint64 selected) const;
    void layoutLines();
    void updateTotals();
    void buildSimple(QVBoxLayout* into);
    void showMode();
    void simpleEdited();         // the simple fields written onto the first two lines
    QJsonObject request() const; // what is sent

    AppContext& app_;
    Mode mode_;
    QJsonObject transaction_;
    QJsonArray accounts_;
    bool accountsLoaded_ = false;
    QDateEdit* date_;
    QLineEdit *reference_, *newReference_ = nullptr, *description_;
    QGridLayout* grid_;
    QList<LineRow> lines_;
    QComboBox* vatRate_;
    QLabel *totals_, *dot_;
    QPushButton* saveButton_;
    bool simple_ = false;
    QWidget *simplePanel_ = nullptr, *advancedPanel_ = nullptr;
    QComboBox *simpleFrom_ = nullptr, *simpleTo_ = nullptr;
    QLineEdit* simpleAmount_ = nullptr;
    QPushButton *simpleButton_ = nullptr, *advancedButton_ = nullptr;
    QLabel* modeHeading_ = nullptr;
};
