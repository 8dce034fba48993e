#include <cstdlib>
#include <thread>

#include "selftest.hpp"

namespace desktop {

SelftestSteps default_selftest_steps() {
  SelftestSteps steps;
  steps.find_model = find_index_model;
  steps.pack = domain_pack;
  if (const unsigned processors = std::thread::hardware_concurrency(); processors > 0) steps.processor_count = processors;
  steps.verbose = std::getenv("ZUMBEL_SELFTEST_VERBOSE") != nullptr;
  return steps;
}

}  // namespace desktop
