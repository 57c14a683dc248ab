/*
 * Builds the common card and menu column of the team screens, and places a row's menu for mouse
 * and keyboard use alike.
 */
#include "TeamParts.h"

#include "ui/FormParts.h"
#include "ui/RecordListView.h"

#include <QCursor>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QVBoxLayout>

namespace team_parts {

// body is always written and must not be null; reload may be. It receives the card's outer layout,
// so what the caller adds lands below the header, and connecting the button is left to the caller.
QFrame* section(const QString& title, const QString& line, QPushButton** reload, QVBoxLayout** body) {
    auto* card = form::card();
    auto* v = new QVBoxLayout(card);
    v->setContentsMargins(20, 16, 20, 16);
    auto* top = new QHBoxLayout;
    auto* titles = new QVBoxLayout;
    titles->addWidget(form::text(title, "cardTitle"));
    titles->addWidget(form::text(line, "muted"));
    top->addLayout(titles, 1);
    if (reload) {
        *reload = form::link("Reload");
        top->addWidget(*reload, 0, Qt::AlignTop);
    }
    v->addLayout(top);
    *body = v;
    return card;
}

RecordColumn menuColumn() {
    RecordColumn c = RecordColumn::of("Actions", {}, 90).as(RecordColumn::Actions);
    c.actions = {"menu"};
    c.actionTips = {"Actions"};
    return c;
}

void popUp(QMenu* menu, RecordListView* list) {
    QTableView* t = list->table();
    // Without a current row the rectangle is invalid, and the menu falls back to the pointer's
    // position.
    const QRect row = t->visualRect(t->currentIndex());
    const bool mouse = t->viewport()->rect().contains(t->viewport()->mapFromGlobal(QCursor::pos()));
    menu->popup(mouse || !row.isValid() ? QCursor::pos() : t->viewport()->mapToGlobal(row.bottomLeft()));
}

} // namespace team_parts
