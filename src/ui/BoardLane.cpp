#include "BoardLane.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTimer>

BoardLane::BoardLane(const QString& key, Drop drop, QWidget* parent)
    : QListWidget(parent), key_(key), drop_(std::move(drop)) {
    setObjectName("boardLane_" + key);
    setProperty("kind", "boardLane"); // drawn as cards
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::MoveAction);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setWordWrap(true);
    setSpacing(4);
    setMinimumWidth(220);
}

QStringList BoardLane::mimeTypes() const {
    return {kMimeType};
}

QMimeData* BoardLane::mimeData(const QList<QListWidgetItem*>& items) const {
    if (items.isEmpty()) return nullptr;
    auto* data = new QMimeData;
    data->setData(kMimeType, items.first()->data(Qt::UserRole).toString().toUtf8());
    return data;
}

void BoardLane::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasFormat(kMimeType))
        event->acceptProposedAction();
    else
        event->ignore();
}

void BoardLane::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData()->hasFormat(kMimeType))
        event->acceptProposedAction();
    else
        event->ignore();
}

void BoardLane::dropEvent(QDropEvent* event) {
    if (!event->mimeData()->hasFormat(kMimeType)) return event->ignore();
    // Accepted as a copy, so the lane it came from keeps its entry: the board redraws both.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    // Moved once the drag has ended, as the board redraws the lane the drag started in.
    QTimer::singleShot(
        0, this, [drop = drop_, id = QString::fromUtf8(event->mimeData()->data(kMimeType))] { drop(id); });
}
