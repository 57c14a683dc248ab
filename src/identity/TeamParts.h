#pragma once
#include "ui/RecordColumn.h"

#include <QString>

class QFrame;
class QMenu;
class QPushButton;
class QVBoxLayout;
class RecordListView;

// Pieces the team screens share.
namespace team_parts {
// A card headed by a title and a line, with a "Reload" button when reload is given.
QFrame* section(const QString& title, const QString& line, QPushButton** reload, QVBoxLayout** body);
// The "Actions" column: one "⋯" button that opens the row's menu.
RecordColumn menuColumn();
// Opens a row's menu where the pointer is, or under the current row for the keyboard.
void popUp(QMenu* menu, RecordListView* list);
} // namespace team_parts
