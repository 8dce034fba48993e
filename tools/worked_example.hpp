// The request of a capability's worked example, read from its example call
// solve('key', a=1, xs=[1, 2], mode='fast') as {"key": "key", "inputs": {"a": "1", "xs": "[1, 2]", …}}.
#pragma once

#include <string_view>

#include "qv/json.hpp"
#include "qv/pack.hpp"

namespace tools {

inline qv::json::Value request_from_example(std::string_view example) {
  using qv::json::Value;
  const qv::ExampleCall call = qv::read_example_call(example);
  Value inputs = Value::object();
  for (const auto& [name, text] : call.inputs) inputs.set(name, Value::string(text));
  return Value::object({{"key", Value::string(call.key)}, {"inputs", inputs}});
}

}  // namespace tools
