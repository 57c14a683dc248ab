#pragma once
#include <QHash>
#include <QObject>
#include <QPointer>

class QDialog;
class QWidget;

// The dimmed backdrop behind a modal dialog: while one shows, its window is covered by a
// translucent sheet, so the dialog stands apart in both looks. One filter on the application
// serves every dialog (the kit's and Qt's own message boxes alike).
class DialogBackdrop : public QObject {
public:
    // Starts watching dialogs, once for the application.
    static void install();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
    void cover(QDialog* dialog);
    void uncover(QDialog* dialog);
    QHash<QDialog*, QPointer<QWidget>> sheets_;
};
