// Just enough JSON to read what swaymsg prints: objects, arrays, strings,
// numbers, true, false and null.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tressik::desktop_test {

struct JsonValue {
  enum Kind { kNull, kBool, kNumber, kString, kArray, kObject } kind = kNull;
  bool boolean = false;
  double number = 0;
  std::string text;
  std::vector<JsonValue> items;
  std::map<std::string, JsonValue> members;

  // The member `name` of an object; a null value when there is none.
  const JsonValue& operator[](const std::string& name) const;
};

// The value that `text` holds; null when `text` is not JSON.
JsonValue ParseJson(const std::string& text);

}  // namespace tressik::desktop_test
