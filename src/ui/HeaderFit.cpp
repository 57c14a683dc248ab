#include "HeaderFit.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHeaderView>

namespace {
// The columns this rule holds at their title's width, on the header they belong to.
const char* const kHeld = "headerFitHeld";
} // namespace

void HeaderFit::install() {
    static HeaderFit* installed = nullptr;
    if (installed || !QCoreApplication::instance()) return;
    installed = new HeaderFit(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(installed);
}

bool HeaderFit::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::Resize && event->type() != QEvent::Show) return false;
    // The header, or its viewport (which is what a wider table widens).
    auto* header = qobject_cast<QHeaderView*>(watched);
    if (!header && watched->isWidgetType() && watched->parent())
        header = qobject_cast<QHeaderView*>(watched->parent());
    if (header && header->orientation() == Qt::Horizontal) fit(header);
    return false;
}

void HeaderFit::fit(QHeaderView* header) {
    QList<int> held = header->property(kHeld).value<QList<int>>();
    const int room = header->viewport()->width();
    for (int i = 0; i < header->count(); ++i) {
        if (header->isSectionHidden(i)) continue;
        const int title = header->sectionSizeHint(i);
        const bool isHeld = held.contains(i);
        if (!isHeld && header->sectionResizeMode(i) == QHeaderView::Stretch &&
            header->sectionSize(i) < title) {
            header->setSectionResizeMode(i, QHeaderView::Interactive);
            header->resizeSection(i, title);
            held << i;
        } else if (isHeld && room - (header->length() - header->sectionSize(i)) > title) {
            header->setSectionResizeMode(i, QHeaderView::Stretch); // room again: it fills the table
            held.removeAll(i);
        }
    }
    header->setProperty(kHeld, QVariant::fromValue(held));
}
