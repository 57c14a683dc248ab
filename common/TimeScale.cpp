#include "TimeScale.h"

#include <QString>
#include <cmath>

namespace timing {
int scaled(int ms) {
    static const double factor = [] {
        bool ok = false;
        const double f = qEnvironmentVariable("NORVY_TEST_TIME_SCALE").toDouble(&ok);
        return ok && f > 0 && f <= 1 ? f : 1.0;
    }();
    return int(std::lround(ms * factor));
}
} // namespace timing
