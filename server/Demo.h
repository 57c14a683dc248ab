#pragma once
#include <QString>

namespace demo {
// Seeds a demo owner and portfolio once; answers the e-mail used. The password
// is the given one, or a fresh random one that is printed once.
void seed(const QString& password);
} // namespace demo
