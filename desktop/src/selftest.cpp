#include "selftest.hpp"

#include <iostream>

namespace desktop {

int run_selftest() {
  std::cerr << "The self-test is not built into this version yet.\n";
  return 1;
}

}  // namespace desktop
