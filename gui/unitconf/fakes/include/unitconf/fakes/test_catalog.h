// Test support: message-catalog rows of a test's own, added to its installation's
// "string.csv". The installation's file is a link to the staged one: it is replaced by a
// copy, never written through.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace unitconf::fakes {

// One row: the message id and the texts of language columns 1, 2, ... (no commas, no
// quotes).
struct CatalogRow {
  std::string id;
  std::vector<std::string> texts;
};

inline bool AddCatalogRows(const std::string& installation_folder,
                           const std::vector<CatalogRow>& rows) {
  const std::string path = installation_folder + "string.csv";
  std::string catalog;
  {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    catalog.assign(std::istreambuf_iterator<char>(in), {});
  }
  if (!catalog.empty() && catalog.back() != '\n') catalog += '\n';
  for (const CatalogRow& row : rows) {
    std::string line = row.id;
    for (size_t column = 0; column < 12; ++column) {
      line += ',';
      if (column < row.texts.size()) line += row.texts[column];
    }
    catalog += line + '\n';
  }
  std::filesystem::remove(path);
  std::ofstream out(path, std::ios::binary);
  out << catalog;
  return static_cast<bool>(out);
}

}  // namespace unitconf::fakes
