// The top of a small JSON file the game keeps beside its save (the settings,
// the session, the gift): the object it holds, or nothing and the reason,
// in the words every such file's damage line uses.
#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

inline std::optional<nlohmann::json> sideFileObject(const std::string& text, std::string& error) {
  nlohmann::json root = nlohmann::json::parse(text, nullptr, false);
  if (root.is_discarded()) {
    error = "not valid JSON";
    return std::nullopt;
  }
  if (!root.is_object()) {
    error = "must be a JSON object";
    return std::nullopt;
  }
  return root;
}
