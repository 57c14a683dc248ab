#pragma once
#include <QtGlobal>

// n ÷ d rounded half-up to a whole number, for n ≥ 0 and d > 0: every statutory figure is kept exact
// until this one step.
inline qint64 divideHalfUp(__int128 n, __int128 d) {
    return qint64((2 * n + d) / (2 * d));
}
