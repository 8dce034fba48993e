// Figure tests check what is drawn, not how fast: the sampling clock stands still in this test binary, so a
// loaded machine or a sanitizer build never cuts a figure short. Tests of the time budget itself move the
// clock on through SampleBudget::clock_offset_micros.
#include <gtest/gtest.h>

#include "qv/figures.hpp"

namespace {

qv::SampleClock::time_point frozen_now() { return qv::SampleClock::time_point{}; }

class FrozenSampleClock : public ::testing::Environment {
 public:
  void SetUp() override { qv::set_sample_clock(&frozen_now); }
  void TearDown() override { qv::set_sample_clock(nullptr); }
};

const ::testing::Environment* const frozen_sample_clock =
    ::testing::AddGlobalTestEnvironment(new FrozenSampleClock);

}  // namespace
