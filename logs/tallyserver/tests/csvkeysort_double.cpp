// A test-only stand-in of the log key reorder program, with its command line and exit codes:
// old log, new log, output, "-k" and 1-based key columns. The output holds the old log's
// header, then for each old record the new record with the same keys, then the new records
// whose keys the old log does not have; an empty quoted key matches anything. Records are
// single lines.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> Fields(const std::string& line) {
  std::vector<std::string> fields(1);
  bool quoted = false;
  for (char c : line) {
    if (c == '"') quoted = !quoted;
    if (c == ',' && !quoted) fields.emplace_back();
    else fields.back() += c;
  }
  return fields;
}

bool Matches(const std::string& a, const std::string& b, const std::vector<int>& keys) {
  const std::vector<std::string> x = Fields(a), y = Fields(b);
  for (size_t k = 0; k < keys.size(); ++k) {
    const size_t i = size_t(keys[k]);
    if (i >= x.size() || i >= y.size()) return false;
    const bool any = k > 0 && (x[i] == "\"\"" || y[i] == "\"\"");
    if (!any && x[i] != y[i]) return false;
  }
  return true;
}

std::vector<std::string> ReadLines(std::ifstream& in) {
  std::vector<std::string> lines;
  std::string line;
  while (std::getline(in, line)) lines.push_back(line + "\n");
  return lines;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return 2;
  std::vector<int> keys;
  for (int i = 5; i < argc; ++i) keys.push_back(std::atoi(argv[i]) - 1);
  if (keys.empty()) keys.push_back(1);
  std::ifstream old_log(argv[1], std::ios::binary), new_log(argv[2], std::ios::binary);
  if (!new_log) return 4;
  std::ofstream out(argv[3], std::ios::binary | std::ios::trunc);
  if (!out) return 5;
  const std::vector<std::string> news = ReadLines(new_log);
  if (!old_log) {
    for (const std::string& line : news) out << line;
    return 0;
  }
  const std::vector<std::string> olds = ReadLines(old_log);
  if (olds.empty()) {
    out.close();
    std::remove(argv[3]);
    return 6;
  }
  out << olds[0];
  for (size_t i = 1; i < olds.size(); ++i)
    for (size_t j = 1; j < news.size(); ++j)
      if (Matches(olds[i], news[j], keys)) {
        out << news[j];
        break;
      }
  for (size_t j = 1; j < news.size(); ++j) {
    bool known = false;
    for (size_t i = 1; i < olds.size() && !known; ++i) known = Matches(news[j], olds[i], keys);
    if (!known) out << news[j];
  }
  return 0;
}
