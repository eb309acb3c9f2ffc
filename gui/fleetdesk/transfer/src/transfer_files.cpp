/*
 * Reads and checks XML files for import, interprets a device's status reply, and creates the files
 * and folders of an export. The reading functions return 0 or a negative code for the kind of
 * failure; the creating ones return the path made, or an empty string. Folders and export files
 * are open to their owner only.
 */
#include "fleetdesk/transfer/transfer_files.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pugixml.hpp>

#include "fleetdesk/transfer/data_set_kind.h"
#include "platform/replace_file.h"

namespace fleetdesk {

namespace {

// Element names are matched as written, prefix included; a DOCTYPE is skipped, never
// expanded (pugixml knows no entity definitions).
constexpr unsigned kParseOptions = pugi::parse_default | pugi::parse_declaration | pugi::parse_comments;

bool ParseXml(const std::string& text, pugi::xml_document* document) {
  return document->load_buffer(text.data(), text.size(), kParseOptions, pugi::encoding_utf8);
}

// Returns -2 for a missing file and -3 for one that can't be opened, isn't a regular file, exceeds
// the limit or is read short.
int ReadWhole(const std::string& path, std::string* bytes) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return errno == ENOENT ? -2 : -3;
  struct stat info {};
  // Checked on the open handle, so the type and size belong to the very file that is read below.
  if (fstat(fileno(file), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kMaxImportFileBytes) {
    std::fclose(file);
    return -3;
  }
  bytes->resize(static_cast<size_t>(info.st_size));
  const size_t read = bytes->empty() ? 0 : std::fread(bytes->data(), 1, bytes->size(), file);
  std::fclose(file);
  return read == bytes->size() ? 0 : -3;
}

// Depends on parse_declaration in kParseOptions, without which pugixml drops the declaration node.
// The search ends at the first element, since a declaration has to come before it.
bool HasVersion10Declaration(const pugi::xml_document& document) {
  for (pugi::xml_node node = document.first_child(); node; node = node.next_sibling()) {
    if (node.type() == pugi::node_declaration)
      return std::strcmp(node.attribute("version").value(), "1.0") == 0;
    if (node.type() == pugi::node_element) break;
  }
  return false;
}

}  // namespace

// Adds its own codes to those of ReadWhole: -1 for malformed XML, -4 for an empty file, -5 for a
// missing 1.0 declaration and -6 for no text. On failure content stays empty.
int LoadImportFile(const std::string& path, std::string* content) {
  content->clear();
  std::string bytes;
  const int read = ReadWhole(path, &bytes);
  if (read != 0) return read;
  if (bytes.empty()) return -4;
  pugi::xml_document document;
  if (!ParseXml(bytes, &document)) return -1;
  if (!HasVersion10Declaration(document)) return -5;
  // Cuts the text at the first null byte, so later users of the string see the same end as code
  // that treats it as a C string.
  content->assign(bytes.c_str(), strnlen(bytes.c_str(), bytes.size()));
  return content->empty() ? -6 : 0;
}

// The first status is the overall result, and 100 there means success. Otherwise the next status
// other than 100 replaces it, and the location comes from the first child of that element's
// parent. With statuses 200, 100 and 510, the last beside a first child holding 7, the result is
// -3, status 510 and location 7. With no such detail the location stays -1.
int ParseStatusReply(const std::string& reply, int* location, int* status) {
  *location = -1;
  *status = -1;
  pugi::xml_document document;
  if (!ParseXml(reply, &document)) return -1;
  const pugi::xpath_node_set elements = document.select_nodes("//status");
  if (elements.empty()) return -2;
  bool first = true;
  for (const pugi::xpath_node& found : elements) {
    const int value = std::atoi(found.node().child_value());
    if (first) {
      first = false;
      if (value == 100) return 0;
      *status = value;
      continue;
    }
    if (value == 100) continue;
    *status = value;
    const pugi::xml_node first_child = found.node().parent().first_child();
    const char* text = first_child.child_value();
    if (first_child && *text != '\0') *location = std::atoi(text);
    return -3;
  }
  return -3;
}

std::string ExportComment(int kind) {
  return "<!-- Pelorin Export File=" + DataSetFileName(kind) + " -->";
}

std::string SaveExportFile(const std::string& folder, int kind, const std::string& data) {
  if (!IsDataSetKind(kind)) return {};
  // An existing folder is accepted. mkdir makes one level only, so the parent must already exist.
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
  const std::string path = folder + "/" + DataSetFileName(kind);
  if (plat::ReplaceFileContents(path, data, plat::FileAccess::kOwnerOnly) != 0) return {};
  return path;
}

// Never returns a folder that was there before: if out exists it tries out-2, then out-3, up to
// out-999. An error other than "exists" ends the search at once, as another number wouldn't help.
std::string MakeNewFolder(const std::string& path) {
  for (int n = 1; n < 1000; ++n) {
    const std::string candidate = n == 1 ? path : path + "-" + std::to_string(n);
    if (::mkdir(candidate.c_str(), 0700) == 0) return candidate;
    if (errno != EEXIST) break;
  }
  return std::string();
}

// Makes one path component from the two values by writing risky bytes as % and two hex digits.
// Serial A/1 and model M..2 give A%2F1_M%2E%2E2. A single dot inside the name stays, as in v1.2,
// and % is itself encoded so that an escape can't be confused with original text.
std::string DeviceFolderName(const std::string& serial, const std::string& model) {
  const std::string joined = serial + "_" + model;
  std::string out;
  for (size_t i = 0; i < joined.size(); ++i) {
    // Unsigned, because a signed char above 0x7F would be negative and pass the test for control
    // characters; UTF-8 bytes are thus kept.
    const unsigned char c = static_cast<unsigned char>(joined[i]);
    const bool unsafe = c < 0x20 || c == 0x7F || c == '/' || c == '\\' || c == '%' ||
                        (c == '.' && (i == 0 || joined[i - 1] == '.' ||
                                      (i + 1 < joined.size() && joined[i + 1] == '.')));
    if (unsafe) {
      char code[4];
      std::snprintf(code, sizeof code, "%%%02X", c);
      out += code;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace fleetdesk
