// One line of the spin log from a JSON object: compact, fields in the order
// they were set, a text that is not UTF-8 written with U+FFFD rather than refused.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

using JsonLine = nlohmann::ordered_json;

inline std::string jsonLineText(const JsonLine& j) { return j.dump(-1, ' ', false, JsonLine::error_handler_t::replace); }
