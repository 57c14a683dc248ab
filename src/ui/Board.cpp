/*
 * Keeps the records in one array and redraws every lane from it, so a card's place follows from
 * its status field alone. A drop or a keyboard shortcut goes through moveCard, which changes the
 * array first, redraws, and then hands the save to the module's callback; the answer either
 * confirms the move or puts the old status back. A stack shows either the state page or the lanes,
 * and setRecords is what brings the lanes to the front.
 */
#include "Board.h"

#include "BoardLane.h"
#include "FormParts.h"
#include "StateView.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {
QString idOf(const QJsonObject& record, const QString& field) {
    // Going through a variant lets numeric ids work too: 42 becomes "42", where
    // QJsonValue::toString alone would give an empty text.
    return record.value(field).toVariant().toString();
}
} // namespace

Board::Board(QList<BoardColumn> columns, QString statusField, BoardCard card, QWidget* parent)
    : QWidget(parent), columns_(std::move(columns)), statusField_(std::move(statusField)),
      card_(std::move(card)) {
    setObjectName("board");
    auto* v = new QVBoxLayout(this);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(8);
    error_ = form::text({}, "fieldError");
    error_->setTextFormat(Qt::PlainText);
    error_->hide();
    v->addWidget(error_);

    auto* lanes = new QWidget;
    auto* h = new QHBoxLayout(lanes);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(12);
    for (const BoardColumn& c : columns_) {
        auto* column = new QVBoxLayout;
        column->setSpacing(6);
        auto* title = form::text(c.title, "cardTitle");
        // The key is copied into the callback, so a drop on this lane names this column as the
        // target.
        auto* lane = new BoardLane(c.key, [this, key = c.key](const QString& id) { moveCard(id, key); });
        title->setBuddy(lane);
        column->addWidget(title);
        column->addWidget(lane, 1);
        h->addLayout(column, 1);
        titles_ << title;
        lanes_ << lane;
        connect(lane, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
            emit activated(recordById(item->data(Qt::UserRole).toString()));
        });
        // Keyboard: Ctrl+Left/Right moves the chosen card one column over.
        for (const auto& [keys, step] :
             {std::pair{QKeySequence("Ctrl+Left"), -1}, {QKeySequence("Ctrl+Right"), 1}}) {
            // Widget scope makes the keys act only in the lane that has focus, so the same pair
            // can be registered on each lane without ambiguity.
            auto* shortcut = new QShortcut(keys, lane, nullptr, nullptr, Qt::WidgetShortcut);
            connect(shortcut, &QShortcut::activated, this, [this, lane, step] {
                const int to = int(lanes_.indexOf(lane)) + step;
                // With three lanes, Ctrl+Left in lane 0 gives -1 and Ctrl+Right in lane 2 gives 3;
                // both are ignored, so cards don't wrap round.
                if (!lane->currentItem() || to < 0 || to >= lanes_.size()) return;
                // Copied before the move, because the redraw deletes the lane's entries.
                const QString id = lane->currentItem()->data(Qt::UserRole).toString();
                // Focus follows the card, which setStatus has already made current there, so
                // pressing the keys again carries it further.
                if (moveCard(id, columns_.at(to).key)) lanes_.at(to)->setFocus();
            });
        }
    }
    state_ = new StateView;
    connect(state_, &StateView::retryRequested, this, &Board::retryRequested);
    stack_ = new QStackedWidget;
    // The order of the pages matters: setRecords shows the lanes by index 1.
    stack_->addWidget(state_);
    stack_->addWidget(form::scrolling(lanes));
    v->addWidget(stack_, 1);
    showLoading();
}

void Board::showLoading(const QString& text) {
    state_->showLoading(text);
    stack_->setCurrentWidget(state_);
}

void Board::showError(const QString& message) {
    // Dropping the records also makes a late answer to a pending move find no card to put back.
    records_ = {};
    state_->showError(message);
    stack_->setCurrentWidget(state_);
}

bool Board::hasFailed() const {
    return stack_->currentWidget() == state_ && state_->isError();
}

void Board::setRecords(const QJsonArray& records) {
    records_ = records;
    error_->hide();
    stack_->setCurrentIndex(1);
    fill();
}

void Board::fill() {
    for (int i = 0; i < columns_.size(); ++i) {
        BoardLane* lane = lanes_.at(i);
        // Remembered by id, since clear() deletes the entries; the choice is restored below if the
        // card is still in this lane.
        const QString chosen = lane->currentItem() ? lane->currentItem()->data(Qt::UserRole).toString() : "";
        lane->clear();
        int count = 0;
        for (const QJsonValue& v : records_) {
            const QJsonObject r = v.toObject();
            if (r.value(statusField_).toString() != columns_.at(i).key) continue;
            QStringList lines;
            // The test for an empty function comes first, as calling one would throw. Blank parts
            // leave no gap: title "A", no line and footer "B" give two lines.
            for (const auto& part : {card_.title, card_.line, card_.footer})
                if (part && !part(r).isEmpty()) lines << part(r);
            auto* item = new QListWidgetItem(lines.join('\n'));
            item->setData(Qt::UserRole, idOf(r, idField_));
            item->setData(Qt::AccessibleTextRole, lines.join(", "));
            lane->addItem(item);
            if (item->data(Qt::UserRole).toString() == chosen) lane->setCurrentItem(item);
            ++count;
        }
        titles_.at(i)->setText(QStringLiteral("%1 (%2)").arg(columns_.at(i).title).arg(count));
    }
}

QJsonObject Board::recordById(const QString& id) const {
    for (const QJsonValue& v : records_)
        if (idOf(v.toObject(), idField_) == id) return v.toObject();
    return {};
}

void Board::setStatus(const QString& id, const QString& status) {
    for (qsizetype i = 0; i < records_.size(); ++i) {
        QJsonObject r = records_.at(i).toObject();
        if (idOf(r, idField_) != id) continue;
        r.insert(statusField_, status);
        // The array hands out copies, so the changed record has to be written back.
        records_.replace(i, r);
    }
    fill();
    for (BoardLane* lane : lanes_) // the moved card stays the chosen one
        for (int row = 0; row < lane->count(); ++row)
            if (lane->item(row)->data(Qt::UserRole).toString() == id) lane->setCurrentRow(row);
}

bool Board::moveCard(const QString& id, const QString& toColumn) {
    // Taken before the status changes, so the module's callback receives the record with its old
    // status.
    const QJsonObject record = recordById(id);
    const bool known = std::any_of(columns_.begin(), columns_.end(),
                                   [&](const BoardColumn& c) { return c.key == toColumn; });
    if (record.isEmpty() || !known) return false;
    const QString from = record.value(statusField_).toString();
    if (from == toColumn) return false;
    error_->hide();
    setStatus(id, toColumn);
    // Without a callback the move stands locally, and moved() is not emitted.
    if (!move_) return true;
    move_(record, toColumn,
          [this, id, from, toColumn, guard = QPointer<Board>(this)](bool ok, const QString& e) {
              // The save may answer after the board has been destroyed.
              if (!guard) return;
              const QJsonObject now = recordById(id);
              // If a card goes from A to B and then to C before the first answer arrives, that
              // answer finds C instead of B and is dropped, so it can't undo the later move.
              if (now.value(statusField_).toString() != toColumn) return; // moved again since
              if (ok) return emit moved(now, toColumn);
              setStatus(id, from);
              error_->setText(e.isEmpty() ? QStringLiteral("The card could not be moved.") : e);
              error_->show();
          });
    return true;
}

QStringList Board::cardTitles(const QString& column) const {
    QStringList out;
    if (BoardLane* l = lane(column))
        for (int row = 0; row < l->count(); ++row)
            out << l->item(row)->text().section('\n', 0, 0);
    return out;
}

QString Board::columnTitle(const QString& column) const {
    for (int i = 0; i < columns_.size(); ++i)
        if (columns_.at(i).key == column) return titles_.at(i)->text();
    return {};
}

QString Board::errorText() const {
    // isHidden() looks at the label's own flag, so the text is reported even while the board
    // itself is not on screen.
    return error_->isHidden() ? QString() : error_->text();
}

BoardLane* Board::lane(const QString& column) const {
    for (BoardLane* l : lanes_)
        if (l->key() == column) return l;
    return nullptr;
}
