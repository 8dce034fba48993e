// The self-test run of "--selftest".
#pragma once

namespace desktop {

// Runs the self-test, reports on the console and returns the process exit code.
int run_selftest();

}  // namespace desktop
