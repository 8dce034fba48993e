// A question read by the bundled model and checked for the result it is answered with: the table case shared by
// the tests of which result a question asks for.
#pragma once

#include <gtest/gtest.h>

#include "ask_support.hpp"

namespace ask_result_case {

using ask_support::text_of;

struct Case {
  const char* question;
  const char* capability;
  const char* target;       // empty: the question must stay unanswered, or never be answered with `avoid`
  const char* avoid = "";   // with no target: the one result it must not be answered with; empty for any
};

// Each question is answered by its capability with its result; one without a result is not answered (with
// `avoid`, not answered with that result).
inline void expect_read(const Case& c) {
  const qv::json::Value r = ask_support::ask(c.question);
  if (*c.target == '\0') {
    const bool solved = text_of(r, "outcome") == "SOLVED";
    const bool wrong = *c.avoid == '\0' ? solved : solved && text_of(r, "target") == c.avoid;
    EXPECT_FALSE(wrong) << c.question << " -> " << text_of(r, "target");
    return;
  }
  EXPECT_EQ(text_of(r, "outcome"), "SOLVED") << c.question << "\n" << text_of(r, "message");
  EXPECT_EQ(text_of(r, "capability"), c.capability) << c.question;
  EXPECT_EQ(text_of(r, "target"), c.target) << c.question;
}

}  // namespace ask_result_case
