#include "unitconf/shell/device_ids.h"

#include <cstdio>
#include <sstream>

#include "common/device_record.h"
#include "common/program_start.h"
#include "platform/folders.h"
#include "platform/text.h"

namespace unitconf {

namespace {

// The parts of a DeviceId (common/device_record.h): serial, MAC, IPv4 digits.
constexpr size_t kSerialPart = ::kSerialKeyLength;
constexpr size_t kMacPart = ::kDeviceKeyLength - ::kSerialKeyLength;
static_assert(kDeviceIdLength == ::kDeviceIdLength);
// The list holds at most this many devices: more identifiers name nothing more.
constexpr size_t kMostIdentifiers = 65534;

bool IsLowerHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }
bool IsDecimal(char c) { return c >= '0' && c <= '9'; }
bool IsPrintable(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 0x20 && byte != 0x7F;
}

void AddIfIdentifier(const std::string& piece, std::vector<std::u16string>* ids) {
  if (IsDeviceIdText(piece) && ids->size() < kMostIdentifiers) ids->push_back(plat::ToUtf16(piece));
}

// One line of the file, its line end taken off. Only the first characters are kept: a line
// longer than an identifier with its CR is no identifier, however long it is. False at the
// end of the file.
bool ReadLine(FILE* file, std::string* line) {
  constexpr size_t kKept = kDeviceIdLength + 2;
  line->clear();
  size_t length = 0;
  int c;
  bool any = false;
  while ((c = std::fgetc(file)) != EOF) {
    any = true;
    if (c == '\n') break;
    if (++length <= kKept) line->push_back(static_cast<char>(c));
  }
  // A file written on Windows ends its lines with CR LF.
  if (length <= kKept && !line->empty() && line->back() == '\r') line->pop_back();
  return any;
}

}  // namespace

bool IsDeviceIdText(std::string_view text) {
  if (text.size() != kDeviceIdLength) return false;
  for (size_t i = 0; i < kDeviceIdLength; ++i) {
    const char c = text[i];
    const bool fits = i < kSerialPart ? IsPrintable(c) : i < kSerialPart + kMacPart ? IsLowerHex(c) : IsDecimal(c);
    if (!fits) return false;
  }
  return true;
}

std::vector<std::u16string> ReadDeviceIdFile(const std::string& path) {
  std::vector<std::u16string> ids;
  FILE* file = std::fopen(plat::NativePath(path).c_str(), "r");
  if (file == nullptr) return ids;
  bool only_identifiers = true;
  std::string line;
  while (ReadLine(file, &line)) {
    if (line.empty()) continue;
    if (IsDeviceIdText(line)) {
      AddIfIdentifier(line, &ids);
    } else {
      only_identifiers = false;
    }
  }
  std::fclose(file);
  // The console's identifier file is used up once read; a file with anything else in it is
  // someone else's and stays.
  if (!ids.empty() && only_identifiers) std::remove(plat::NativePath(path).c_str());
  return ids;
}

std::vector<std::u16string> ParseDeviceIdCommandLine(const std::string& raw_command_line) {
  if (raw_command_line.size() > 3 && raw_command_line.compare(0, 2, "-L") == 0) {
    return ReadDeviceIdFile(common::CommandLineFile(raw_command_line.substr(2)));
  }
  std::vector<std::u16string> ids;
  std::istringstream parts(raw_command_line);
  std::string part;
  while (parts >> part) {
    if (part.size() < 4 || part.compare(0, 2, "-d") != 0 || part[2] != '|') continue;
    std::istringstream pieces(part.substr(3));
    std::string piece;
    while (std::getline(pieces, piece, '|')) AddIfIdentifier(piece, &ids);
  }
  return ids;
}

}  // namespace unitconf
