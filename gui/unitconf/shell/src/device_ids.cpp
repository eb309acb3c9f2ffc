#include "unitconf/shell/device_ids.h"

#include <cstdio>
#include <cstring>
#include <sstream>

#include "common/program_start.h"
#include "platform/folders.h"
#include "platform/text.h"

namespace unitconf {

namespace {

void AddIfIdentifier(const std::string& piece, std::vector<std::u16string>* ids) {
  if (piece.size() == kDeviceIdLength) ids->push_back(plat::ToUtf16(piece));
}

}  // namespace

std::vector<std::u16string> ReadDeviceIdFile(const std::string& path) {
  std::vector<std::u16string> ids;
  FILE* file = std::fopen(plat::NativePath(path).c_str(), "r");
  if (file == nullptr) return ids;
  char piece[kDeviceIdLength + 1];
  while (std::fgets(piece, sizeof piece, file) != nullptr) {
    size_t length = strnlen(piece, sizeof piece);
    // The line break ends a piece and is no part of it (a file written on Windows ends its
    // lines with CR LF).
    if (length > 0 && piece[length - 1] == '\n') --length;
    if (length > 0 && piece[length - 1] == '\r') --length;
    AddIfIdentifier(std::string(piece, length), &ids);
  }
  std::fclose(file);
  // The console's identifier file is used up once read; a file that held no identifier is
  // someone else's and stays.
  if (!ids.empty()) std::remove(plat::NativePath(path).c_str());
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
