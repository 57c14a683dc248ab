#pragma once
#include "service/Reply.h"

#include <QString>

class QWidget;

// An employee's leave balances as cards in a box with a flow layout: one per leave type (the
// management screen shows what is available with "Allocated {a} • Used {u} • Pending {p}"; the
// employee's tab every figure), or without balances the summary's figures. A failed load shows its
// text; the caller adds its "Retry".
namespace leave_balances {
enum class Style { Available, AllFigures };
void clear(QWidget* box);
void show(QWidget* box, const Reply& summary, Style style);
// 2,5 for 2.5; 3 for 3.0.
QString days(double value);
} // namespace leave_balances
