// The question reader over the built-in model: the search box runs a capability search on every keystroke
// and the ask box reads a whole question, both within one frame.
#include <benchmark/benchmark.h>

#include <string>

#include "bayes/model.hpp"
#include "qv/ask.hpp"
#include "qv/ask_index.hpp"

namespace {

// The text with one more blank after each of its first ten blanks whose bit is set in `pattern`: the same text,
// typed another way. The reader keeps what it read of each text, and a text typed anew is one it has not kept.
std::string with_blanks_doubled(const std::string& text, std::size_t pattern) {
  std::string typed;
  std::size_t blank = 0;
  for (const char c : text) {
    typed += c;
    if (c == ' ' && blank < 10 && ((pattern >> blank++) & 1U) != 0) typed += ' ';
  }
  return typed;
}

void BM_FindCapabilities(benchmark::State& state, const std::string& text) {
  const qv::ModelPack& model = bayes::bundled_model();
  qv::find_capabilities(model, "energy", 1);  // the warm-up builds the index
  std::size_t round = 0;
  for (auto _ : state) {
    const std::string typed = with_blanks_doubled(text, ++round % 1024);
    benchmark::DoNotOptimize(qv::find_capabilities(model, typed, 60));
  }
}
BENCHMARK_CAPTURE(BM_FindCapabilities, one_word, std::string("posterior"));
BENCHMARK_CAPTURE(BM_FindCapabilities, five_words, std::string("credible interval for beta posterior"));
BENCHMARK_CAPTURE(BM_FindCapabilities, twelve_words_typo,
                  std::string("what is the posterior varience of a normal mean with known sigma and prio"));

void BM_BuildCapabilityIndex(benchmark::State& state) {
  const qv::ModelPack& model = bayes::bundled_model();
  for (auto _ : state) benchmark::DoNotOptimize(qv::build_capability_index(model));
}
BENCHMARK(BM_BuildCapabilityIndex)->Unit(benchmark::kMillisecond);

// Questions whose readings stay incomplete, so the reader's own solve does not run; each round asks the question
// typed another way.
void BM_AskQuestion(benchmark::State& state, const std::string& question) {
  const qv::ModelPack& model = bayes::bundled_model();
  qv::find_capabilities(model, "energy", 1);
  std::size_t round = 0;
  for (auto _ : state) {
    const std::string typed = with_blanks_doubled(question, ++round % 1024);
    benchmark::DoNotOptimize(qv::ask_question(model, typed));
  }
}
BENCHMARK_CAPTURE(BM_AskQuestion, short, std::string("Posterior mean for 7 successes in 10 trials?"))
    ->Unit(benchmark::kMicrosecond);
// About 300 characters, the length of a question told as a short story.
BENCHMARK_CAPTURE(BM_AskQuestion, three_hundred_characters,
                  std::string("We ran a small survey of our customers about the new export feature before the quarterly "
                              "review. Out of the people we asked, 7 said they would use it every week and the other 3 "
                              "said they would not use it at all. What is the posterior mean of the share of customers "
                              "who would use it every week, and how sure can we be?"))
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_AskQuestion, long,
                  [] {
                    std::string q = "We ran a trial with a beta prior, alpha 2 and beta 3, ";
                    while (q.size() < 1500) q += "then observed 7 successes in 10 further trials of the same kind, ";
                    return q + "so what is the posterior mean and the credible interval at level 0.95?";
                  }())
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_AskQuestion, unreadable, std::string("zzz qqq www, and what of it?"))
    ->Unit(benchmark::kMicrosecond);

}  // namespace
