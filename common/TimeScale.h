#pragma once

namespace timing {
// A duration people wait for (a banner that fades, a redirect after a success, a document given up
// on), in milliseconds. As written for users; NORVY_TEST_TIME_SCALE (a factor such as 0.2) shortens
// them all at once so tests need not sleep through them.
int scaled(int ms);
} // namespace timing
