#include "platform/gtk/json_value.h"

#include <cstdlib>

namespace tressik::desktop_test {
namespace {

// Where a parse has got to in its text.
struct Cursor {
  const std::string& text;
  std::size_t at = 0;
};

void SkipSpace(Cursor& in) {
  while (in.at < in.text.size() && (in.text[in.at] == ' ' || in.text[in.at] == '\n' ||
                                    in.text[in.at] == '\r' || in.text[in.at] == '\t')) {
    ++in.at;
  }
}

bool Take(Cursor& in, char expected) {
  SkipSpace(in);
  if (in.at >= in.text.size() || in.text[in.at] != expected) return false;
  ++in.at;
  return true;
}

bool Word(Cursor& in, const std::string& word) {
  if (in.text.compare(in.at, word.size(), word) != 0) return false;
  in.at += word.size();
  return true;
}

void AppendUtf8(std::string& out, unsigned long code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xc0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3f));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xe0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (code & 0x3f));
  } else {
    out += static_cast<char>(0xf0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3f));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3f));
    out += static_cast<char>(0x80 | (code & 0x3f));
  }
}

bool Hex4(Cursor& in, unsigned long& code) {
  if (in.at + 4 > in.text.size()) return false;
  const std::string digits = in.text.substr(in.at, 4);
  char* end = nullptr;
  code = std::strtoul(digits.c_str(), &end, 16);
  if (end != digits.c_str() + 4) return false;
  in.at += 4;
  return true;
}

bool Escape(Cursor& in, std::string& out) {
  if (in.at >= in.text.size()) return false;
  const char escaped = in.text[in.at++];
  switch (escaped) {
    case 'b':
      out += '\b';
      return true;
    case 'f':
      out += '\f';
      return true;
    case 'n':
      out += '\n';
      return true;
    case 'r':
      out += '\r';
      return true;
    case 't':
      out += '\t';
      return true;
    case 'u':
      break;
    default:
      out += escaped;
      return true;
  }
  unsigned long code = 0;
  if (!Hex4(in, code)) return false;
  if (code >= 0xd800 && code < 0xdc00 && Word(in, "\\u")) {  // a surrogate pair
    unsigned long low = 0;
    if (!Hex4(in, low)) return false;
    code = 0x10000 + ((code - 0xd800) << 10) + (low - 0xdc00);
  }
  AppendUtf8(out, code);
  return true;
}

bool String(Cursor& in, std::string& out) {
  if (!Take(in, '"')) return false;
  while (in.at < in.text.size()) {
    const char c = in.text[in.at++];
    if (c == '"') return true;
    if (c != '\\') {
      out += c;
    } else if (!Escape(in, out)) {
      return false;
    }
  }
  return false;
}

bool Value(Cursor& in, JsonValue& value);

bool Object(Cursor& in, JsonValue& value) {
  value.kind = JsonValue::kObject;
  if (Take(in, '}')) return true;
  do {
    std::string name;
    if (!String(in, name) || !Take(in, ':') || !Value(in, value.members[name])) return false;
  } while (Take(in, ','));
  return Take(in, '}');
}

bool Array(Cursor& in, JsonValue& value) {
  value.kind = JsonValue::kArray;
  if (Take(in, ']')) return true;
  do {
    value.items.emplace_back();
    if (!Value(in, value.items.back())) return false;
  } while (Take(in, ','));
  return Take(in, ']');
}

bool Value(Cursor& in, JsonValue& value) {
  SkipSpace(in);
  if (in.at >= in.text.size()) return false;
  if (Take(in, '{')) return Object(in, value);
  if (Take(in, '[')) return Array(in, value);
  if (in.text[in.at] == '"') {
    value.kind = JsonValue::kString;
    return String(in, value.text);
  }
  if (Word(in, "true")) {
    value.kind = JsonValue::kBool;
    value.boolean = true;
    return true;
  }
  if (Word(in, "false")) {
    value.kind = JsonValue::kBool;
    return true;
  }
  if (Word(in, "null")) return true;
  const char* start = in.text.c_str() + in.at;
  char* end = nullptr;
  value.number = std::strtod(start, &end);
  if (end == start) return false;
  value.kind = JsonValue::kNumber;
  in.at += static_cast<std::size_t>(end - start);
  return true;
}

}  // namespace

const JsonValue& JsonValue::operator[](const std::string& name) const {
  static const JsonValue none;
  const auto member = members.find(name);
  return member == members.end() ? none : member->second;
}

JsonValue ParseJson(const std::string& text) {
  JsonValue value;
  Cursor in{text};
  if (!Value(in, value)) return JsonValue();
  SkipSpace(in);
  return in.at == text.size() ? value : JsonValue();
}

}  // namespace tressik::desktop_test
