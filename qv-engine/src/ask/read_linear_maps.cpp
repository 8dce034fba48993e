// Linear maps written output by output: "y1 = x1 + x2 and y2 = x1 − x2" is the matrix [[1, 1], [1, −1]].

#include "ask/reading_steps.hpp"

namespace qv::reader {

// "Composites y1 = x1 + x2 and y2 = x1 − x2 …": sums of the same numbered inputs, one for each numbered output in
// order, are the rows of the matrix a capability maps its inputs by, each with as many coefficients.
void ReadingSteps::linear_map_rows() {
  const auto maps = [&](const ProcedureInput& in) {
    return in.type == "matrix" && !is_assigned(in) && text_holds_all(in.meaning, Lex::map_matrix_meaning);
  };
  const auto matrix = std::find_if(p_.inputs.begin(), p_.inputs.end(), maps);
  if (matrix == p_.inputs.end()) return;
  constexpr std::size_t kReachOfFirstTerm = 4;  // "y1 = −0.5 × x1 …"
  json::Value rows = json::Value::array();
  std::vector<std::size_t> numbers;
  std::string output_letters;
  for (std::size_t k = 0; k + 2 < t_.size(); ++k) {
    if (t_[k + 1].raw != "=" || !term_index(k)) continue;
    const std::string letters = t_[k].text.substr(0, t_[k].text.find_first_of("_0123456789"));
    if (!output_letters.empty() && letters != output_letters) continue;
    if (*term_index(k) != rows.items().size() + 1) return;
    std::optional<json::Value> row;
    for (std::size_t v = k + 2; v < t_.size() && v <= k + 2 + kReachOfFirstTerm && !row; ++v)
      if (term_index(v).value_or(0) == 1 && t_[v].text.substr(0, letters.size()) != letters)
        row = read_linear_sum(v, numbers);
    if (!row) return;
    if (!rows.items().empty() && row->items().size() != rows.items().front().items().size()) return;
    output_letters = letters;
    rows.push_back(std::move(*row));
  }
  if (rows.items().size() < 2) return;
  for (std::size_t k : numbers) consumed_[k] = true;
  assign(matrix->symbol, std::move(rows));
}

}  // namespace qv::reader
