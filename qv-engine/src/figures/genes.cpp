/*
 * Shows how an answer changes with the genotypes entered as text inputs. Texts such as "AaBb" are
 * split into pairs of letters, one pair per gene, and the figures are drawn only when at least two
 * inputs carry the same genes in the same order. One figure is a bar chart that changes one gene
 * at a time, the other a three by three map over the first gene of two inputs. Both take the
 * entered case from the answer at hand and spend solves from the shared budget on the rest.
 */
#include <algorithm>
#include <cmath>

#include "qv/figures_plot.hpp"
#include "qv/figures_special.hpp"
#include "qv/figures_text.hpp"
#include "qv/py_repr.hpp"
#include "qv/utf8.hpp"

namespace qv {

namespace {

// Two letters per gene, so at most eight genes.
constexpr std::size_t kMaxGenotypeLetters = 16;
constexpr std::size_t kMapSolves = 8;  // nine cells, one of them the entered pair
// A map with fewer finite cells than this out of nine is not drawn.
constexpr std::size_t kMinMapCells = 4;

bool is_ascii_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
char ascii_upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }

std::string pair_text(std::pair<char, char> gene) { return std::string{gene.first, gene.second}; }

// The shown output's number with one or two genotype inputs set to other texts; none when the solve gives none.
std::optional<double> value_with(SampleBudget& budget, const FigureContext& context, const OutputPick& pick,
                                 const std::vector<std::pair<std::string, std::string>>& changes) {
  RequestInputs inputs = context.request_inputs;
  // Each change is applied on top of the one before, so two inputs can be altered for a single
  // solve.
  for (const auto& [name, text] : changes) inputs = inputs_with_text(inputs, name, text);
  const auto answer = sample_solve(budget, inputs);
  if (!answer) return std::nullopt;
  return output_number(result_outputs(*budget.model, budget.key, *answer), pick);
}

std::optional<FigureDraft> genotype_bars(SampleBudget& budget, const FigureContext& context, const GenotypeInput& g,
                                         const std::string& label, const std::optional<double>& base) {
  // Each gene has three genotypes, one of which is the entered one and needs no solve: three genes
  // make nine bars for six solves.
  if (samples_left(budget) < 2 * g.genes.size()) return std::nullopt;
  const OutputPick& pick = context.picks.front();
  std::vector<std::string> labels;
  std::vector<std::optional<double>> values;
  std::vector<std::size_t> highlights;
  for (std::size_t i = 0; i < g.genes.size(); ++i) {
    for (const std::string& genotype : gene_genotypes(g.genes[i].first, g.genes[i].second)) {
      labels.push_back(genotype);
      // The match relies on gene_genotypes listing a mixed pair in the order in which it was
      // entered, so one bar per gene is highlighted.
      if (genotype == pair_text(g.genes[i])) {
        // The position must be taken before the push, while size() is still the index of the bar
        // about to be added.
        highlights.push_back(values.size());
        values.push_back(base);
      } else {
        values.push_back(value_with(budget, context, pick, {{g.name, replace_gene(g.genes, i, genotype)}}));
      }
    }
  }
  if (std::count_if(values.begin(), values.end(), [](const auto& v) { return v.has_value(); }) < 2) return std::nullopt;
  FigureDraft draft;
  draft.body = draw_bars(labels, {BarSeries{"", values}}, highlights, "Genotype of one gene of " + g.name,
                         output_label(context.outputs, pick), context.reading);
  draft.title = truncate_text(capitalize_first(label), 50) + " for each genotype of each gene of " + g.name;
  draft.description = "Each bar: " + lowercase_first_word(label) + " with one gene of " + g.name +
                      " changed to the genotype under it, every other gene and input as you entered them. Highlighted: your " +
                      g.name + " = " + g.text + ", which gives " + output_ref_name(pick) + " = " +
                      (base ? format_sig(*base, 4) : "") + ".";
  return draft;
}

std::optional<FigureDraft> genotype_map(SampleBudget& budget, const FigureContext& context, const GenotypeInput& a,
                                        const GenotypeInput& b, const std::string& label,
                                        const std::optional<double>& base) {
  if (samples_left(budget) < kMapSolves) return std::nullopt;
  const OutputPick& pick = context.picks.front();
  // Reading front() is valid because read_genotype does not return an empty list. Further genes of
  // either input stay as entered.
  const auto rows = gene_genotypes(a.genes.front().first, a.genes.front().second);
  const auto columns = gene_genotypes(b.genes.front().first, b.genes.front().second);
  const std::string entered_a = pair_text(a.genes.front()), entered_b = pair_text(b.genes.front());
  std::vector<std::vector<std::optional<double>>> cells;
  std::size_t filled = 0;
  for (const std::string& r : rows) {
    cells.emplace_back();
    for (const std::string& c : columns) {
      // The cell for the entered pair reuses the known number, which leaves eight of the nine to
      // solve.
      std::optional<double> v = r == entered_a && c == entered_b
                                    ? base
                                    : value_with(budget, context, pick,
                                                 {{a.name, replace_gene(a.genes, 0, r)}, {b.name, replace_gene(b.genes, 0, c)}});
      if (v && std::isfinite(*v)) ++filled;
      cells.back().push_back(v);
    }
  }
  if (filled < kMinMapCells) return std::nullopt;
  FigureDraft draft;
  draft.body = draw_heat_map(cells, {rows.begin(), rows.end()}, {columns.begin(), columns.end()}, context.reading);
  draft.title = truncate_text(capitalize_first(label), 40) + " for every genotype of the first gene of " + a.name +
                " and " + b.name;
  draft.description = "Each cell: " + lowercase_first_word(label) + " with the first gene of " + a.name + " (row) and of " +
                      b.name + " (column) as labelled, every other gene and input as you entered them (your " + a.name +
                      " = " + entered_a + ", " + b.name + " = " + entered_b + "; " + output_ref_name(pick) + " = " +
                      (base ? format_sig(*base, 4) : "") + ").";
  return draft;
}

}  // namespace

// Accepts an even number of ASCII letters, 2 to 16, where each pair is one letter in either case:
// "AaBb" gives (A, a) and (B, b), while "AB" and "AaB" give none.
std::optional<std::vector<std::pair<char, char>>> read_genotype(std::string_view text) {
  if (text.size() < 2 || text.size() > kMaxGenotypeLetters || text.size() % 2 != 0) return std::nullopt;
  std::vector<std::pair<char, char>> genes;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    const char p = text[i], q = text[i + 1];
    if (!is_ascii_letter(p) || !is_ascii_letter(q) || ascii_lower(p) != ascii_lower(q)) return std::nullopt;
    genes.emplace_back(p, q);
  }
  return genes;
}

std::vector<GenotypeInput> genotype_inputs(const FigureContext& context) {
  std::vector<GenotypeInput> found;
  for (const auto& [name, value] : context.request_inputs) {
    const InputInfo* info = find_input_info(context, name);
    if (!info || info->type != "text") continue;
    const auto text = value_text(value);
    if (!text) continue;
    const std::string_view trimmed = trim_unicode_space(*text);
    // The trimmed view points into the local text, so the entry stores a copy that outlives this
    // pass of the loop.
    if (auto genes = read_genotype(trimmed)) found.push_back(GenotypeInput{name, std::string(trimmed), std::move(*genes)});
  }
  return found;
}

// Ignores case to show which genes are present and in what order: "AaBB" and "aabb" both give
// "ab".
std::string gene_letters(const std::vector<std::pair<char, char>>& genes) {
  std::string letters;
  for (const auto& gene : genes) letters += ascii_lower(gene.first);
  return letters;
}

std::array<std::string, 3> gene_genotypes(char first, char second) {
  const char upper = ascii_upper(first), lower = ascii_lower(first);
  // A mixed pair keeps its entered order, so "aA" gives AA, aA, aa, while "AA" gives AA, Aa, aa.
  // The entered genotype is therefore one of the three, which the callers need to find it.
  return {std::string{upper, upper}, first != second ? std::string{first, second} : std::string{upper, lower},
          std::string{lower, lower}};
}

// Rebuilds the whole text with one gene replaced: for "AaBb", index 1 and "bb" the result is
// "Aabb".
std::string replace_gene(const std::vector<std::pair<char, char>>& genes, std::size_t index, std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < genes.size(); ++i) out += i == index ? std::string(text) : pair_text(genes[i]);
  return out;
}

// Needs a picked output and two or more genotype inputs that agree in their genes; otherwise it
// returns no drafts and spends no solves.
std::vector<FigureDraft> draw_gene_figures(SampleBudget& budget, const FigureContext& context) {
  if (context.picks.empty()) return {};
  const std::vector<GenotypeInput> inputs = genotype_inputs(context);
  if (inputs.size() < 2) return {};
  const std::string key = gene_letters(inputs.front().genes);
  if (std::any_of(inputs.begin(), inputs.end(), [&](const GenotypeInput& g) { return gene_letters(g.genes) != key; }))
    return {};
  const std::optional<double> base = output_number(context.outputs, context.picks.front());
  const std::string label = strip_parenthetical(output_label(context.outputs, context.picks.front()));
  std::vector<FigureDraft> drafts;
  // The bars vary the last genotype input and the map the first two. The bars run first and so
  // have first call on the samples: with one gene per input they need 2, and the map 8 more.
  if (auto bars = genotype_bars(budget, context, inputs.back(), label, base)) drafts.push_back(std::move(*bars));
  if (auto map = genotype_map(budget, context, inputs[0], inputs[1], label, base)) drafts.push_back(std::move(*map));
  return drafts;
}

}  // namespace qv
