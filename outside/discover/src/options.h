// The command line of discover.
//
//   discover [-pro] [-map] [-C] [-R] [-U"request file"] [-L"added-devices file"]
//            [-S"a.b.c.d"] [-M"node name"] | -ver
//
// Options are compared case-sensitively; a value may follow its option directly (the form
// the callers use, -L"path") or as the next argument.
#pragma once

#include <string>
#include <vector>

namespace discover {

struct Options {
  bool version = false;     // -ver: print the version and end
  bool product = false;     // -pro: the product's kernel-object names, else the web edition's
  bool map = false;         // -map: progress in the shared block, else in "alldiscover.dat"
  bool stored = false;      // -C: the search with the stored settings (the scheduler's form)
  bool request = false;     // -R: search only the requested entries
  std::string request_file; // -U: request entries, relative to the user folder (or to the
                            // caller's folder, from a shell)
  std::string added_file;   // -L: receives "IPv4,MAC" of every device written to the list
                            // (relative to the program folder, or the caller's folder)
  std::string address;      // -S: one device by address
  std::string node_name;    // -M: one device by node name (or dotted address)
  std::vector<std::string> errors;   // what made the command line unusable
  std::vector<std::string> ignored;  // arguments that are no option of discover (traced)

  // A run over given entries (-R with -U, -S or -M) rather than the stored search.
  bool IsRequestRun() const { return request || !address.empty() || !node_name.empty(); }
  bool IsSingleDevice() const { return !address.empty() || !node_name.empty(); }
};

Options ParseOptions(const std::vector<std::string>& args);

}  // namespace discover
