// A question read by the bundled model and checked for its capability, the inputs read and its outcome: the
// table case shared by the tests of placing stated values.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "ask_support.hpp"
#include "bayes/model.hpp"
#include "qv/ask.hpp"

namespace ask_read_case {

using ask_support::text_of;

struct Case {
  const char* question;
  const char* capability;
  const char* inputs;   // the inputs read, as JSON
  const char* outcome;  // SOLVED when every value is placed and nothing is in doubt
};

inline void expect_read(const Case& c) {
  const qv::json::Value r = qv::ask_question(bayes::bundled_model(), c.question);
  EXPECT_EQ(text_of(r, "capability"), c.capability) << c.question;
  EXPECT_EQ(text_of(r, "inputs"), c.inputs) << c.question;
  EXPECT_EQ(text_of(r, "outcome"), c.outcome) << c.question << "\n" << text_of(r, "message");
}

}  // namespace ask_read_case
