#include "DialogBackdrop.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>

void DialogBackdrop::install() {
    static DialogBackdrop* installed = nullptr;
    if (installed || !QCoreApplication::instance()) return;
    installed = new DialogBackdrop(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(installed);
}

bool DialogBackdrop::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && !sheets_.isEmpty()) { // a window resized under its dialog
        for (const QPointer<QWidget>& sheet : std::as_const(sheets_))
            if (sheet && sheet->parent() == watched) sheet->setGeometry(sheet->parentWidget()->rect());
        return false;
    }
    if (event->type() != QEvent::Show && event->type() != QEvent::Hide) return false;
    auto* dialog = qobject_cast<QDialog*>(watched);
    if (!dialog || !dialog->isWindow()) return false;
    event->type() == QEvent::Show ? cover(dialog) : uncover(dialog);
    return false;
}

void DialogBackdrop::cover(QDialog* dialog) {
    QWidget* window = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    if (!window || sheets_.value(dialog) || (!dialog->isModal() && dialog->windowModality() == Qt::NonModal))
        return;
    auto* sheet = new QWidget(window);
    sheet->setObjectName("dialogBackdrop");
    sheet->setAttribute(Qt::WA_StyledBackground);
    sheet->setAttribute(Qt::WA_TransparentForMouseEvents);
    sheet->setGeometry(window->rect());
    sheet->show();
    sheet->raise();
    sheets_.insert(dialog, sheet);
    connect(dialog, &QObject::destroyed, this, [this, dialog] { uncover(dialog); });
}

void DialogBackdrop::uncover(QDialog* dialog) {
    if (QPointer<QWidget> sheet = sheets_.take(dialog)) sheet->deleteLater();
}
