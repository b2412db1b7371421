#pragma once
// Whether the program runs under the test runner: MEWSTEAD_TEST_MODE set to "1",
// and nothing else ("0", "true" or an empty value are off). Read on every call.
// The one place that reads the variable.

namespace config {

bool testMode();

} // namespace config
