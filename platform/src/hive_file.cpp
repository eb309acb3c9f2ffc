// Reading and writing the hive text format:
//
//   PELORIN-HIVE 1
//   [Software\Quenmar\Pelorin Professional 3]
//   "Install Dir"=sz:"/opt/pelorin"
//   "Timeout"=dword:0000000f
//   "Blob"=hex(3):01,02,ff
//
// Names and texts escape '%', '"', control bytes and DEL as %XX, so every line is one
// record whatever the data holds. sz: is used for a type-1 value ending in one zero byte,
// dword: for a 4-byte type-4 value; every other value is written as hex(type).
#include "hive_file.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "internal.h"

namespace plat::detail {

namespace {
// Turns hive text into a map of keys and back. ParseHive reads line by line, keeping a pointer to
// the key that the last section line named, and hands the part after '=' to ParseValueData;
// SerializeHive walks the map and has FormatValueData pick the form of each value. The two sides
// must change together, since Escape and Unescape, and the three value forms, mirror one another.
// A failed parse returns false and may leave the output partly filled.
const char kHeader[] = "PELORIN-HIVE 1";

// Brackets are escaped in key paths alone; "50%" becomes "50%25".
std::string Escape(const std::string& text, bool escape_brackets) {
  std::string out;
  // unsigned char keeps bytes from 0x80 up positive; as plain char they could pass the test for
  // control bytes.
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7f || c == '%' || c == '"' || (escape_brackets && (c == '[' || c == ']'))) {
      char esc[4];
      snprintf(esc, sizeof esc, "%%%02X", c);
      out += esc;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool Unescape(const std::string& text, std::string* out) {
  out->clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      *out += text[i];
      continue;
    }
    // Both digits must be there: "%4" at the end of the text fails, "%41" gives 'A'.
    if (i + 2 >= text.size()) return false;
    int hi = HexDigit(text[i + 1]), lo = HexDigit(text[i + 2]);
    if (hi < 0 || lo < 0) return false;
    *out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return true;
}

// Reads a quoted, escaped text at pos; pos ends after the closing quote.
bool ReadQuoted(const std::string& line, size_t* pos, std::string* out) {
  if (*pos >= line.size() || line[*pos] != '"') return false;
  // The next quote is the closing one, as Escape writes a quote in the data as %22.
  size_t end = line.find('"', *pos + 1);
  if (end == std::string::npos) return false;
  bool ok = Unescape(line.substr(*pos + 1, end - *pos - 1), out);
  *pos = end + 1;
  return ok;
}

bool ParseValueData(const std::string& field, HiveValue* v) {
  if (field.rfind("sz:", 0) == 0) {
    size_t pos = 3;
    std::string text;
    if (!ReadQuoted(field, &pos, &text) || pos != field.size()) return false;
    v->type = 1;
    v->data.assign(text.begin(), text.end());
    // The ending zero byte is left out of the text by FormatValueData and put back here.
    v->data.push_back(0);
    return true;
  }
  if (field.rfind("dword:", 0) == 0) {
    std::string digits = field.substr(6);
    if (digits.size() != 8) return false;
    char* end = nullptr;
    unsigned long n = strtoul(digits.c_str(), &end, 16);
    if (*end != '\0') return false;
    v->type = 4;
    v->data.resize(4);
    // Lowest byte first: 0000000f becomes 0f 00 00 00.
    for (int i = 0; i < 4; ++i) v->data[i] = static_cast<uint8_t>((n >> (8 * i)) & 0xff);
    return true;
  }
  if (field.rfind("hex(", 0) == 0) {
    size_t close = field.find("):", 4);
    if (close == std::string::npos) return false;
    char* end = nullptr;
    std::string type_text = field.substr(4, close - 4);
    unsigned long type = strtoul(type_text.c_str(), &end, 10);
    if (type_text.empty() || *end != '\0') return false;
    v->type = static_cast<uint32_t>(type);
    v->data.clear();
    std::string bytes = field.substr(close + 2);
    for (size_t i = 0; i < bytes.size();) {
      if (i + 2 > bytes.size()) return false;
      int hi = HexDigit(bytes[i]), lo = HexDigit(bytes[i + 1]);
      if (hi < 0 || lo < 0) return false;
      v->data.push_back(static_cast<uint8_t>(hi * 16 + lo));
      i += 2;
      if (i < bytes.size()) {
        if (bytes[i] != ',') return false;
        ++i;
      }
    }
    return true;
  }
  return false;
}

std::string FormatValueData(const HiveValue& v) {
  char buf[16];
  // Exactly one zero byte, at the end: a lone zero becomes sz:"", while empty data or two zeros in
  // a row go out as hex.
  if (v.type == 1 && !v.data.empty() && v.data.back() == 0 &&
      memchr(v.data.data(), 0, v.data.size() - 1) == nullptr) {
    return "sz:\"" + Escape(std::string(v.data.begin(), v.data.end() - 1), false) + "\"";
  }
  if (v.type == 4 && v.data.size() == 4) {
    // The top byte is widened before its shift, since 0x80 or more shifted by 24 would not fit a
    // signed int.
    uint32_t n = v.data[0] | (v.data[1] << 8) | (v.data[2] << 16) | (uint32_t{v.data[3]} << 24);
    snprintf(buf, sizeof buf, "%08x", n);
    return std::string("dword:") + buf;
  }
  std::string out = "hex(" + std::to_string(v.type) + "):";
  for (size_t i = 0; i < v.data.size(); ++i) {
    snprintf(buf, sizeof buf, i ? ",%02x" : "%02x", v.data[i]);
    out += buf;
  }
  return out;
}
}  // namespace

bool ParseHive(const std::string& text, HiveData* out) {
  out->keys.clear();
  out->keys[""] = HiveKey{};
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line != kHeader) return false;
  // Values before the first section belong to the root. The pointer stays good while keys are
  // added, because std::map does not move its elements.
  HiveKey* current = &out->keys[""];
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();  // edited on another system
    if (line.empty()) continue;
    if (line.front() == '[') {
      if (line.back() != ']') return false;
      std::string path;
      if (!Unescape(line.substr(1, line.size() - 2), &path)) return false;
      // A section repeated in other case joins the same key; its values add up and the later
      // spelling stays.
      HiveKey& key = out->keys[ToLowerAscii(path)];
      key.path = path;
      current = &key;
      continue;
    }
    size_t pos = 0;
    HiveValue v;
    if (!ReadQuoted(line, &pos, &v.name)) return false;
    if (pos >= line.size() || line[pos] != '=') return false;
    if (!ParseValueData(line.substr(pos + 1), &v)) return false;
    current->values.push_back(std::move(v));
  }
  // Parents of every key exist, even when a hand-edited file leaves them out.
  std::vector<std::string> paths;
  // Listed first, because the next loop adds keys to the map being read.
  for (auto& [lower, key] : out->keys) paths.push_back(key.path);
  for (const std::string& path : paths) {
    // "A\B\C" yields the parents "A" and "A\B"; a parent already there keeps its own spelling.
    for (size_t slash = path.find('\\'); slash != std::string::npos; slash = path.find('\\', slash + 1)) {
      std::string parent = path.substr(0, slash);
      HiveKey& k = out->keys[ToLowerAscii(parent)];
      if (k.path.empty()) k.path = parent;
    }
  }
  return true;
}

std::string SerializeHive(const HiveData& hive) {
  std::string out = std::string(kHeader) + "\n";
  for (const auto& [lower, key] : hive.keys) {
    // The root sorts first and has no section line, so its values directly follow the header,
    // where ParseHive assigns them to the root.
    if (!key.path.empty()) out += "\n[" + Escape(key.path, true) + "]\n";
    for (const HiveValue& v : key.values) {
      out += "\"" + Escape(v.name, false) + "\"=" + FormatValueData(v) + "\n";
    }
  }
  return out;
}

}  // namespace plat::detail
