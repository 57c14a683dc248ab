#pragma once
#include "nav/AppContext.h"
#include "ui/DialogFrame.h"

#include <QJsonObject>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

// One lead: its details, the score and what it is made of, its notes with a box to add one,
// "Edit Lead" and "Convert to Client" (or the client it became).
class LeadDetailDialog : public DialogFrame {
    Q_OBJECT
public:
    LeadDetailDialog(AppContext& app, const QJsonObject& lead, QWidget* parent = nullptr);
    QPushButton* convertButton() const { return convert_; }
    void addNote(const QString& text);
    void convert();

signals:
    void changed();

private:
    void load();
    void show(const QJsonObject& lead);
    AppContext& app_;
    QJsonObject lead_;
    QLabel *score_, *details_;
    QVBoxLayout* notes_;
    QPlainTextEdit* note_;
    QPushButton *convert_, *edit_;
};
