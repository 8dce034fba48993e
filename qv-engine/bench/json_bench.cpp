// Reading and writing a generated document of about 300 KB shaped like the built-in data: records of
// texts (some non-ASCII, some escaped), numbers of every form, small arrays and nested objects.
#include <benchmark/benchmark.h>

#include <string>

#include "qv/json.hpp"

namespace {

// Builds one compact JSON text on the first call and hands the same string to the three
// benchmarks, which time parsing it, writing it back compactly and writing it pretty. The
// function-local static means generation is paid once and stays outside the timed loops. The write
// benchmarks parse the text once beforehand and then serialize that same value repeatedly.
const std::string& sample_document() {
  static const std::string text = [] {
    using qv::json::Value;
    Value records = Value::array();
    for (std::int64_t i = 0; i < 1300; ++i) {
      Value r = Value::object();
      r.set("key", Value::string("capability_" + std::to_string(i)));
      // The space after \x94 is needed: a hex escape takes in all hex digits that follow, so the
      // "ca" of "case" would otherwise become part of it.
      r.set("title", Value::string("Posterior of a \"Beta\" prior \xE2\x80\x94 case " + std::to_string(i)));
      r.set("text", Value::string("line one\nline two\twith tab, \xCF\x80 \xE2\x89\x88 3.14159"));
      r.set("count", Value::number(i));
      r.set("value", Value::number(static_cast<double>(i) * 0.0137 + 1e-9));
      // Thirty digits are too many for a 64-bit integer, so the number is given as text; the last
      // digit cycles through 0 to 9.
      r.set("big", Value::number_text("12676506002282294014967032053" + std::to_string(i % 10)));
      r.set("flags", Value::array({Value::boolean(i % 2 == 0), Value::null(), Value::number(1.0)}));
      Value bounds = Value::object();
      bounds.set("min", Value::number(-static_cast<double>(i)));
      // Beyond the double range, which ends near 1.8e308, so this too is given as text.
      bounds.set("max", Value::number_text("1e400"));
      r.set("bounds", std::move(bounds));
      records.push_back(std::move(r));
    }
    return qv::json::write(Value::object({{"version", Value::string("1.0.3")}, {"records", std::move(records)}}));
  }();
  return text;
}

void BM_JsonParse(benchmark::State& state) {
  const std::string& text = sample_document();
  for (auto _ : state) {
    auto v = qv::json::parse(text);
    benchmark::DoNotOptimize(v);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
  state.counters["doc_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_JsonParse);

void BM_JsonWrite(benchmark::State& state) {
  const std::string& text = sample_document();
  // Parsed before the loop so that only writing is timed; the dereference relies on the generated
  // text parsing successfully.
  const qv::json::Value v = *qv::json::parse(text);
  for (auto _ : state) {
    std::string out = qv::json::write(v);
    benchmark::DoNotOptimize(out);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_JsonWrite);

void BM_JsonWritePretty(benchmark::State& state) {
  const std::string& text = sample_document();
  const qv::json::Value v = *qv::json::parse(text);
  for (auto _ : state) {
    std::string out = qv::json::write_pretty(v);
    benchmark::DoNotOptimize(out);
  }
  // Counts the compact source text, not the length of out, so this rate has the same basis as the
  // compact writer's.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_JsonWritePretty);

}  // namespace
