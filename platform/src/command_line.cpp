// Windows command-line splitting and joining.
//
// The program name (first word) ends at the first blank outside quotes, and quotes only
// toggle quoting there; backslashes are plain characters in it. Every later word follows
// the C runtime rules: 2n backslashes before a quote give n backslashes and the quote
// begins or ends quoting; 2n+1 backslashes before a quote give n backslashes and a literal
// quote; backslashes elsewhere are literal; "" inside quotes gives a literal quote and
// quoting goes on.
#include <string>
#include <vector>

#include "platform/process.h"

namespace plat {

namespace {
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

size_t SkipBlanks(const std::string& s, size_t i) {
  while (i < s.size() && IsBlank(s[i])) ++i;
  return i;
}

size_t ReadProgramName(const std::string& s, size_t i, std::string* out) {
  bool quoted = false;
  for (; i < s.size(); ++i) {
    char c = s[i];
    if (c == '"') {
      quoted = !quoted;
    } else if (IsBlank(c) && !quoted) {
      break;
    } else {
      *out += c;
    }
  }
  return i;
}

size_t ReadArgument(const std::string& s, size_t i, std::string* out) {
  bool quoted = false;
  while (i < s.size()) {
    size_t backslashes = 0;
    while (i < s.size() && s[i] == '\\') {
      ++backslashes;
      ++i;
    }
    if (i < s.size() && s[i] == '"') {
      out->append(backslashes / 2, '\\');
      if (backslashes % 2 == 1) {
        *out += '"';
        ++i;
      } else if (quoted && i + 1 < s.size() && s[i + 1] == '"') {
        *out += '"';
        i += 2;
      } else {
        quoted = !quoted;
        ++i;
      }
      continue;
    }
    out->append(backslashes, '\\');
    if (i >= s.size() || (IsBlank(s[i]) && !quoted)) break;
    *out += s[i++];
  }
  return i;
}
}  // namespace

std::vector<std::string> SplitCommandLine(const std::string& command_line) {
  std::vector<std::string> args;
  size_t i = SkipBlanks(command_line, 0);
  if (i >= command_line.size()) return args;
  std::string program;
  i = ReadProgramName(command_line, i, &program);
  args.push_back(program);
  for (i = SkipBlanks(command_line, i); i < command_line.size(); i = SkipBlanks(command_line, i)) {
    std::string arg;
    i = ReadArgument(command_line, i, &arg);
    args.push_back(arg);
  }
  return args;
}

static std::string QuoteArgument(const std::string& arg) {
  if (!arg.empty() && arg.find_first_of(" \t\"") == std::string::npos) return arg;
  std::string out = "\"";
  size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') {
      out.append(backslashes * 2 + 1, '\\');
    } else {
      out.append(backslashes, '\\');
    }
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, '\\');  // they stand before the closing quote
  return out + "\"";
}

std::string JoinCommandLine(const std::vector<std::string>& args) {
  std::string out;
  for (size_t i = 0; i < args.size(); ++i) {
    if (i) out += ' ';
    // The program name cannot hold a quote; quoting it is enough.
    if (i == 0) {
      out += (args[0].empty() || args[0].find_first_of(" \t") != std::string::npos) ? "\"" + args[0] + "\"" : args[0];
    } else {
      out += QuoteArgument(args[i]);
    }
  }
  return out;
}

}  // namespace plat
