// Products of powers written out: "y = 3 × x1² × x2^(-0.5)", "E = ½ m v²", "V = π r² h".
#include <cmath>
#include <numbers>

#include "ask/notation_steps.hpp"
#include "ask/reading_steps.hpp"

namespace qv::reader {

namespace {

bool has_a_power_other_than_one(const json::Value& exponents) {
  return std::any_of(exponents.items().begin(), exponents.items().end(), [](const json::Value& power) {
    const std::optional<double> x = json_finite_number(power);
    return x && std::fabs(*x) != 1.0;
  });
}

}  // namespace

// Whether the capability takes the exponents and the constant of a product of powers, both still empty.
bool ReadingSteps::takes_power_product(const ProcedureInput** exponents, const ProcedureInput** constant) const {
  const ProcedureInput* e = nullptr;
  const ProcedureInput* c = nullptr;
  for (const ProcedureInput* in : unset_inputs(Family::List))
    if (in->type == "vector" && text_holds_all(python_lower(in->meaning), Lex::exponent_meaning)) e = in;
  for (const ProcedureInput* in : unset_inputs(Family::Number))
    if (text_holds_all(python_lower(in->meaning), Lex::constant_meaning)) c = in;
  if (exponents) *exponents = e;
  if (constant) *constant = c;
  return e && c;
}

// "y = …", "BSA (DuBois) = …": the equals sign at `equals` gives a formula to a name, written as a word and
// maybe followed by an aside in brackets set apart by a space (a function's argument, "P(A) =", is no aside).
bool ReadingSteps::opens_a_named_formula(std::size_t equals) const {
  if (t_[equals].raw != "=") return false;
  std::size_t name = equals - 1;
  if (t_[name].raw == ")") {
    while (name > 0 && t_[name].raw != "(") --name;
    if (name == 0 || !t_[name].space_before) return false;
    --name;
  }
  return t_[name].kind == TokenKind::Word;
}

// "y = 3 × x1² × x2^(-0.5)": a product of powers of numbered variables states the exponents, by the
// variables' numbers, and the constant in front (1 where none is written), for a capability that takes
// both. The values go with the exponents by the same numbers, so values named out of order ("x2 = 4 and
// x1 = 1.2") leave the product unread.
void ReadingSteps::power_law_product() {
  const ProcedureInput* exponents = nullptr;
  const ProcedureInput* constant = nullptr;
  if (!takes_power_product(&exponents, &constant)) return powers_in_a_plain_product();
  for (std::size_t i = 1; i + 1 < t_.size(); ++i) {
    if (!opens_a_named_formula(i)) continue;
    std::vector<std::size_t> numbers;
    std::optional<PowerProduct> product = read_power_product(i + 1, numbers);
    if (!product) continue;
    const bool named_in_order = product->factors.empty() ? values_named_in_order(product->letters)
                                                         : values_named_in_formula_order(product->factors);
    if (!named_in_order || !as_many_values_as_factors(*product)) continue;
    for (std::size_t k : numbers) consumed_[k] = true;
    if (numbers.empty() && product->constant == 1.0) r_.implied = {constant->symbol, exponents->symbol};
    assign(constant->symbol, InputValue{product->constant});
    assign(exponents->symbol, std::move(product->exponents));
    return;
  }
  // The sum written is a function this reading cannot read: a complete reading of the sum is what the question means.
  if (writes_a_sum()) {
    r_.function_unread = true;
    doubt("the question writes a sum of its values, which is no product of their powers");
  }
}

// "BMI = W·H⁻²": a product that raises a value to a power other than one is no plain product or quotient of the
// values, which a capability named by such an operation that takes no exponents would take it for.
void ReadingSteps::powers_in_a_plain_product() {
  if (!holds_any(text_words(p_.name), Lex::operation_nouns) || input_meaning("vector", Lex::exponent_meaning)) return;
  for (std::size_t i = 1; i + 1 < t_.size(); ++i) {
    if (!opens_a_named_formula(i)) continue;
    std::vector<std::size_t> numbers;
    const std::optional<PowerProduct> product = read_power_product(i + 1, numbers);
    const bool raised = product ? has_a_power_other_than_one(product->exponents) : raises_a_named_quantity(i + 1);
    if (!raised) continue;
    r_.function_unread = true;
    return doubt("the question raises a value to a power, which a plain product or quotient does not");
  }
}

// "BMI = mass / height²": a formula that multiplies and divides named quantities, from token `k`, and raises one
// of them to a power.
bool ReadingSteps::raises_a_named_quantity(std::size_t k) const {
  std::vector<std::size_t> numbers;
  // "P = 0.5 ρ v³": a constant in front, whatever reading took its number.
  if (k < t_.size() && t_[k].kind == TokenKind::Number) ++k;
  if (k < t_.size() && is_times(t_[k])) ++k;
  while (k < t_.size() && t_[k].kind == TokenKind::Word) {
    const std::optional<double> power = power_written_at(++k, numbers);
    if (!power) return false;
    if (std::fabs(*power) != 1.0) return true;
    if (k >= t_.size() || (t_[k].raw != "/" && !is_times(t_[k]))) return false;
    ++k;
  }
  return false;
}

// "y = x1 − x2", "y = 2a + b": the question writes its result as a sum of its variables.
bool ReadingSteps::writes_a_sum() const {
  for (std::size_t i = 1; i + 1 < t_.size(); ++i) {
    if (!opens_a_named_formula(i)) continue;
    std::vector<std::size_t> numbers;
    std::size_t end = i + 1;
    if (term_index(i + 1).value_or(0) == 1 && read_linear_sum(i + 1, numbers)) return true;
    if (read_named_terms(i + 1, numbers, end)) return true;
  }
  return false;
}

// The product written from token `k`, with the number tokens that state it.
std::optional<ReadingSteps::PowerProduct> ReadingSteps::read_power_product(std::size_t k,
                                                                           std::vector<std::size_t>& numbers) const {
  double constant = 1.0;
  if (k < t_.size() && t_[k].kind == TokenKind::Number && !consumed_[k]) {
    constant = t_[k].value;
    numbers.push_back(k++);
    if (k < t_.size() && is_times(t_[k])) ++k;
  }
  if (!term_index(k)) return read_letter_product(k, constant, numbers);
  std::vector<std::optional<double>> by_index;
  std::string letters;
  for (;;) {
    std::optional<std::size_t> index = term_index(k, letters);
    if (!index || *index == 0 || *index > 9) return std::nullopt;
    if (letters.empty()) letters = t_[k].text.substr(0, t_[k].text.find_first_of("_0123456789"));
    ++k;
    const std::optional<double> power = power_written_at(k, numbers);
    if (!power) return std::nullopt;
    if (by_index.size() < *index) by_index.resize(*index);
    if (by_index[*index - 1]) return std::nullopt;
    by_index[*index - 1] = *power;
    // The next factor: "×" or a blank, then a numbered variable; anything else ends the product.
    std::size_t next = k < t_.size() && is_times(t_[k]) ? k + 1 : k;
    if (!term_index(next, letters)) {
      if (next != k || (k < t_.size() && (is_sign(t_[k]) || t_[k].raw == "/" || t_[k].raw == "^")))
        return std::nullopt;
      break;
    }
    k = next;
  }
  if (by_index.size() < 2) return std::nullopt;
  json::Value exponents = json::Value::array();
  for (const std::optional<double>& p : by_index) {
    if (!p) return std::nullopt;
    exponents.push_back(json::Value::number(*p));
  }
  return PowerProduct{constant, std::move(exponents), letters};
}

// The power written at `k` after a factor ("²", "³", "^2", "^(-2)"), 1 when none is; `k` moves past it. None
// when a "^" is followed by no exponent read.
std::optional<double> ReadingSteps::power_written_at(std::size_t& k, std::vector<std::size_t>& numbers) const {
  if (k < t_.size() && (t_[k].raw == "²" || t_[k].raw == "³")) return t_[k++].raw == "²" ? 2.0 : 3.0;
  if (k < t_.size() && t_[k].raw == "^") return exponent_at(k + 1, k, numbers);
  return 1.0;
}

// "E = 0.5 m v^2", "P = I² R", "P = V²/R", "g = 4π²L/T²", "ρ = m/(π r² h)": a product of powers of single
// letters, each named once, with their exponents in the order written; the letters after a division sign, or in
// the brackets after it, divide, so their powers are negative.
std::optional<ReadingSteps::PowerProduct> ReadingSteps::read_letter_product(std::size_t k, double constant,
                                                                            std::vector<std::size_t>& numbers) const {
  // "V = π r² h": pi is a constant factor, not a letter given a value.
  const auto pi_at = [&](std::size_t at) { return at < t_.size() && (t_[at].text == "π" || t_[at].text == "pi"); };
  // "P = 0.5 rho A v^3": a Greek letter spelled out is a letter too.
  const auto letter_at = [&](std::size_t at) {
    return at < t_.size() && t_[at].kind == TokenKind::Word &&
           (utf8_length(t_[at].raw) == 1 || pi_at(at) || lex(Lex::greek_letter_names).contains(t_[at].text));
  };
  std::vector<std::string> factors;
  json::Value exponents = json::Value::array();
  double side = 1.0;  // -1 past the division sign
  bool in_brackets = false;  // a divisor in brackets still open
  while (letter_at(k)) {
    const bool pi = pi_at(k);
    if (!pi && std::find(factors.begin(), factors.end(), t_[k].text) != factors.end()) return std::nullopt;
    if (!pi) factors.push_back(t_[k].text);
    ++k;
    const std::optional<double> power = power_written_at(k, numbers);
    if (!power) return std::nullopt;
    if (pi) constant *= std::pow(std::numbers::pi, side * *power);
    else exponents.push_back(json::Value::number(side * *power));
    std::size_t next = k < t_.size() && is_times(t_[k]) ? k + 1 : k;
    if (in_brackets && next == k && notation::is_symbol(t_, k, ")")) {
      in_brackets = false;
      ++k;
      if (k < t_.size() && continues_expression(t_[k])) return std::nullopt;
      break;
    }
    const bool bracketed_divisor = notation::is_symbol(t_, k + 1, "(") && letter_at(k + 2);
    if (next == k && notation::is_symbol(t_, k, "/") && side > 0 && (letter_at(k + 1) || bracketed_divisor)) {
      side = -1.0;
      in_brackets = !letter_at(k + 1);
      next = k + (in_brackets ? 2 : 1);
    } else if (!letter_at(next) && (next != k || (k < t_.size() && continues_expression(t_[k])))) {
      return std::nullopt;
    }
    k = next;
  }
  if (in_brackets || factors.size() < 2) return std::nullopt;
  return PowerProduct{constant, std::move(exponents), std::string(), std::move(factors)};
}

// Whether the letters of a product are each given a value ("m = 1.5 ...", "v = 4.0 ..."), in the order the
// product writes them, as the values are listed.
bool ReadingSteps::values_named_in_formula_order(const std::vector<std::string>& factors) const {
  // "the diameter D is 30 cm": "is" gives a letter a value, not what it stands for ("C is cores per node").
  const auto given_by_is = [&](std::size_t k) {
    return t_[k].text == "is" && k + 1 < t_.size() && t_[k + 1].kind == TokenKind::Number;
  };
  std::vector<std::string> named;
  for (std::size_t k = 0; k + 1 < t_.size(); ++k)
    if (t_[k].kind == TokenKind::Word && (t_[k + 1].raw == "=" || t_[k + 1].raw == ":" || given_by_is(k + 1)) &&
        std::find(factors.begin(), factors.end(), t_[k].text) != factors.end())
      named.push_back(t_[k].text);
  return named == factors;
}

// A product with more factors than the values listed ("g = k L T^-2" with k stated another way) is not read.
bool ReadingSteps::as_many_values_as_factors(const PowerProduct& product) const {
  const ProcedureInput* values = input_meaning("vector", Lex::input_values_meaning);
  if (!values) return true;
  auto it = assigned_.find(values->symbol);
  const auto* stated = it == assigned_.end() ? nullptr : std::get_if<json::Value>(&it->second);
  return !stated || !stated->is_array() || stated->items().size() == product.exponents.items().size();
}

// The exponent written from token `k` after "^": "2", "-0.5", "- 0.5" or "(-0.5)"; `end` moves past it.
std::optional<double> ReadingSteps::exponent_at(std::size_t k, std::size_t& end,
                                                std::vector<std::size_t>& numbers) const {
  const bool bracketed = k < t_.size() && t_[k].raw == "(";
  if (bracketed) ++k;
  double sign = 1.0;
  if (k < t_.size() && is_sign(t_[k])) {
    sign = t_[k].raw == "-" ? -1.0 : 1.0;
    ++k;
  }
  if (k >= t_.size() || t_[k].kind != TokenKind::Number) return std::nullopt;
  const double power = sign * t_[k].value;
  numbers.push_back(k++);
  if (bracketed) {
    if (k >= t_.size() || t_[k].raw != ")") return std::nullopt;
    ++k;
  }
  end = k;
  return power;
}

}  // namespace qv::reader
