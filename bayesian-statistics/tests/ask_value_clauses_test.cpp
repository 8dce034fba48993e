// Stated values placed on a capability's inputs when the words right before two values are the same: the
// clause each value stands in tells them apart, and where nothing does, the values stay unread.
#include "ask_read_case.hpp"

namespace {

using ask_read_case::Case;
using ask_read_case::expect_read;

TEST(AskValueClauses, TheClauseOfAValueTellsTwoAlikeLabelsApart) {
  const Case cases[] = {
      // "has a loss of" labels both values; what each clause opens with says which loss it is.
      {"For a suspected infection, treating a healthy patient has a loss of 3, while failing to treat a sick one "
       "has a loss of 27. The probability of infection is 0.05. Should we treat?",
       "treatment_threshold", R"({"loss_fp":3.0,"loss_fn":27.0,"probability":0.05})", "SOLVED"},
      // Clauses joined by "but".
      {"Treating needlessly has a loss of 1, but failing to treat a real case has a loss of 12. The chance of the "
       "disease is 0.2. Should we treat?",
       "treatment_threshold", R"({"loss_fp":1.0,"loss_fn":12.0,"probability":0.2})", "SOLVED"},
      // A value in a clause opened by "but" does not take the words the sentence opens with.
      {"Missing a real case has a loss of 12, but treating needlessly has a loss of 1. The chance of the disease "
       "is 0.2. Should we treat?",
       "treatment_threshold", R"({"loss_fp":1.0,"loss_fn":12.0,"probability":0.2})", "SOLVED"},
      // Clauses that name neither loss leave both values unread.
      {"The loss is 5 in one case, while the loss is 20 in the other. The probability is 0.3. Should we treat?",
       "treatment_threshold", R"({"probability":0.3})", "NEEDS_INPUT"},
  };
  for (const Case& c : cases) expect_read(c);
}

}  // namespace
