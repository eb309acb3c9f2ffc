#include "options.h"

#include "common/program_start.h"

namespace discover {
namespace {

// The value of a valued option: the rest of the argument, or the next argument when the
// option stands alone and the next one is no option.
bool TakeValue(const std::vector<std::string>& args, size_t& i, const char* option,
               std::string* value) {
  const std::string& arg = args[i];
  const size_t length = std::char_traits<char>::length(option);
  if (arg.compare(0, length, option) != 0) return false;
  if (arg.size() > length) {
    *value = arg.substr(length);
  } else if (i + 1 < args.size() && !args[i + 1].empty() && args[i + 1][0] != '-') {
    *value = args[++i];
  } else {
    value->clear();
  }
  return true;
}

}  // namespace

Options ParseOptions(const std::vector<std::string>& args) {
  Options o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "-ver") {
      o.version = true;
    } else if (arg == "-pro") {
      o.product = true;
    } else if (arg == "-map") {
      o.map = true;
    } else if (arg == "-C") {
      o.stored = true;
    } else if (arg == "-R") {
      o.request = true;
    } else if (TakeValue(args, i, "-U", &o.request_file)) {
      if (o.request_file.empty()) o.errors.push_back("-U without a file name");
    } else if (TakeValue(args, i, "-L", &o.added_file)) {
      if (o.added_file.empty()) o.errors.push_back("-L without a file name");
    } else if (TakeValue(args, i, "-S", &o.address)) {
      if (o.address.empty()) o.errors.push_back("-S without an address");
    } else if (TakeValue(args, i, "-M", &o.node_name)) {
      if (o.node_name.empty()) o.errors.push_back("-M without a node name");
    } else {
      o.ignored.push_back(arg);
    }
  }
  // The files of the command line are the caller's.
  o.request_file = common::CommandLineFile(o.request_file);
  o.added_file = common::CommandLineFile(o.added_file);
  if (o.request && o.request_file.empty() && !o.IsSingleDevice()) {
    o.errors.push_back("-R without -U, -S or -M");
  }
  return o;
}

}  // namespace discover
