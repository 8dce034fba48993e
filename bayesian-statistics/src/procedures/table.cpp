// The dispatch table: every procedure of the model with its declared inputs in declaration order, which
// must equal the input symbols of the procedure's record in the built-in model data.
#include <array>

#include "bayes/dispatch.hpp"
#include "bayes/procedures.hpp"

namespace bayes {

namespace {
using Names = std::string_view;

constexpr Names kAbTestInputs[] = {"alpha_a", "beta_a", "alpha_b", "beta_b"};

constexpr ProcedureEntry kTable[] = {
    {"ab_test_probability_beta", kAbTestInputs, ab_test_probability_beta},
};
}  // namespace

std::span<const ProcedureEntry> procedure_table() { return kTable; }

}  // namespace bayes
