// Figure kinds whose data (truth values, genotypes, edges, complex roots, words, a yes/no answer over two inputs)
// other domain models produce and the built-in model never does, with the small text and layout steps they are
// made of. The builder offers every result to them in its fixed order; without their data they draw nothing.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "qv/figures.hpp"
#include "qv/figures_logic.hpp"

namespace qv {

// ---- The kinds ----

std::optional<FigureDraft> draw_truth_table(SampleBudget& budget, const FigureContext& context);
// The bars over the genotypes of one genotype input, then the map over two; either may be missing.
std::vector<FigureDraft> draw_gene_figures(SampleBudget& budget, const FigureContext& context);
std::optional<FigureDraft> draw_network(const FigureContext& context);
// `varied` is the axis of the first range plot when that plot drew.
std::optional<FigureDraft> draw_complex_roots(SampleBudget& budget, const FigureContext& context,
                                              const SampleAxis* varied);
std::optional<FigureDraft> draw_letter_shifts(const FigureContext& context);
std::optional<FigureDraft> draw_two_input_grid(SampleBudget& budget, const FigureContext& context,
                                               const SampleAxis& first, const SampleAxis& second);
std::optional<FigureDraft> draw_prefix_figures(SampleBudget& budget, const FigureContext& context);

// ---- Networks ----

// The pieces of a text between ",", ";" and blanks, each trimmed, empty ones skipped.
std::vector<std::string> split_pieces(std::string_view text);

// ---- Truth tables and Karnaugh maps ----

// The request's text inputs (declared "text", with a value text) as (name, text), in request order.
std::vector<std::pair<std::string, std::string>> text_input_values(const FigureContext& context);

struct FormulaInput {
  std::string name;
  std::string text;
  std::vector<LogicOccurrence> occurrences;
};

// One column of a truth table: an entry per assignment, absent where no answer is known.
struct ValueColumn {
  std::string name;
  std::vector<std::optional<double>> values;
};

// The n bits of assignment r, the first variable the most significant.
std::vector<std::uint8_t> assignment_bits(std::size_t n, std::uint64_t r);
std::string bit_text(std::uint64_t value, std::size_t count);
// 0 for a name that is not among the variables.
std::uint8_t variable_bit(const std::vector<std::string>& variables, const std::vector<std::uint8_t>& bits,
                          std::string_view name);
std::string substitute_variables(std::string_view formula, const std::vector<LogicOccurrence>& occurrences,
                                 const std::vector<std::string>& variables, const std::vector<std::uint8_t>& bits,
                                 std::string_view true_text, std::string_view false_text);
// "{name} = {bit}" per variable, as far as there are bits.
std::vector<std::string> assignment_texts(const std::vector<std::string>& variables,
                                          const std::vector<std::uint8_t>& bits);
void draw_table_cells(std::string& body, const std::vector<std::string>& variables,
                      const std::vector<ValueColumn>& columns, std::optional<std::uint64_t> ring, std::string_view note);
void draw_karnaugh_cells(std::string& body, const std::vector<std::string>& variables,
                         const std::vector<std::optional<double>>& values, std::optional<std::uint64_t> ring,
                         std::string_view note);

// ---- Genotypes ----

struct GenotypeInput {
  std::string name;
  std::string text;  // trimmed
  std::vector<std::pair<char, char>> genes;
};

// The genotype read from a text ("AaBb": letter pairs of one letter each, 1 to 8 genes), or none.
std::optional<std::vector<std::pair<char, char>>> read_genotype(std::string_view text);
// The request's genotype inputs, in request order.
std::vector<GenotypeInput> genotype_inputs(const FigureContext& context);
std::string gene_letters(const std::vector<std::pair<char, char>>& genes);
// The capital homozygote, the heterozygote, the small homozygote.
std::array<std::string, 3> gene_genotypes(char first, char second);
std::string replace_gene(const std::vector<std::pair<char, char>>& genes, std::size_t index, std::string_view text);

// ---- Texts of words ----

// Text inputs of 3 to 400 letters and blanks (any script), as (name, text), at most `at_most` of them.
std::vector<std::pair<std::string, std::string>> letter_text_inputs(const FigureContext& context,
                                                                    std::size_t at_most);
// k positions spread over 1..n, the first 1 and the last n.
std::vector<std::size_t> spread_positions(std::size_t n, std::size_t k);
// Each prefix of the text at a position, its end kept to 6 characters.
std::vector<std::string> prefix_labels(const std::vector<std::size_t>& positions, const std::vector<char32_t>& chars);

}  // namespace qv
