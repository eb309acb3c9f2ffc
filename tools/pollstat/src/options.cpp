/*
 * Turns the argument list into options and derives from them the kind of run, the request list and
 * the update mode. ParseCommandLine collects the unknown arguments and then goes through the list
 * twice. The first pass takes the general flags, the level and the list file, and marks the file
 * argument as used, so that the second pass, which takes the single-device and private-run
 * options, does not mistake a file name for an option. The mapping functions at the end depend on
 * nothing but their argument.
 */
#include "options.h"

#include <cstddef>

#include "common/program_start.h"

namespace pollstat {
namespace {

constexpr size_t kMaxIpTextLength = 15;
// Eight network digits, the colon and twelve node digits: 8 + 1 + 12 = 21.
constexpr size_t kMaxIpxTextLength = 21;
constexpr size_t kIpxNodeOffset = 9;     // the node follows "nnnnnnnn:"
constexpr size_t kMacTextLength = 12;
constexpr size_t kMaxDevsetNameLength = 49;

// "-i address:MAC" or "-i address".
void TakeSingleAddress(const std::string& text, PollstatOptions* o) {
  size_t colon = text.find(':');
  std::string address = colon == std::string::npos ? text : text.substr(0, colon);
  o->ip_text = address.substr(0, kMaxIpTextLength);
  if (colon != std::string::npos) o->mac_text = text.substr(colon + 1);
  o->single_ip = true;
  o->notify = false;
}

// "-ix nnnnnnnn:nnnnnnnnnnnn": the node part doubles as the MAC.
void TakeIpxAddress(const std::string& text, PollstatOptions* o) {
  o->ipx_text = text.substr(0, kMaxIpxTextLength);
  // For "00000012:001122AABBCC" the node starts at index 9 and gives 001122AABBCC; a text that
  // ends before the node leaves mac_text as it was.
  if (o->ipx_text.size() > kIpxNodeOffset)
    o->mac_text = o->ipx_text.substr(kIpxNodeOffset, kMacTextLength);
  o->single_ipx = true;
  o->notify = false;
}

// First pass: the options that decide the level and the list file.
bool ParseFirstPass(const std::vector<std::string>& args, std::vector<bool>* used,
                    PollstatOptions* o) {
  for (size_t i = 0; i < args.size(); ++i) {
    if ((*used)[i]) continue;
    const std::string& a = args[i];
    if (a == "-ver") {
      o->version = true;
    } else if (a == "-pro") {
      o->product = true;
    } else if (a == "-map") {
      o->map = true;
    } else if (a == "-service") {
      o->service = true;
    } else if (a == "-light") {
      o->level = PollLevel::kLight;
    } else if (a == "-devset") {
      o->level = PollLevel::kDeviceSettings;
    } else if (a == "-reflesh" || a == "-add") {
      if (i + 1 >= args.size()) return false;
      // Both flags are assigned each time, so when "-reflesh" and "-add" are both given, the later
      // one decides the kind of run and the file.
      o->refresh_list = a == "-reflesh";
      o->add_list = a == "-add";
      o->list_file = common::CommandLineFile(args[i + 1]);
      (*used)[i + 1] = true;
      ++i;
    }
  }
  return true;
}

// Second pass: the single-device and private-run options. false when one of them has no
// usable value.
bool ParseSecondPass(const std::vector<std::string>& args, std::vector<bool>* used,
                     PollstatOptions* o) {
  bool usable = true;
  for (size_t i = 0; i < args.size(); ++i) {
    if ((*used)[i]) continue;
    const std::string& a = args[i];
    const bool takes_value = a == "-i" || a == "-ix" || a == "-nouselist";
    const bool has_value = i + 1 < args.size() && !(*used)[i + 1] && !args[i + 1].empty();
    if (a == "-n") {
      o->notify = false;
    } else if (takes_value && !has_value) {
      // The scan goes on after an unusable option, so the remaining options are still filled in.
      usable = false;
    } else if (a == "-i") {
      TakeSingleAddress(args[++i], o);
    } else if (a == "-ix") {
      TakeIpxAddress(args[++i], o);
    } else if (a == "-nouselist") {
      const std::string& name = args[++i];
      // A name of 50 characters is refused and not cut, since a shortened name would mean a
      // different buffer.
      if (name.size() > kMaxDevsetNameLength) {
        usable = false;
      } else {
        o->private_run = true;
        o->devset_name = name;
      }
    }
  }
  return usable;
}

// The arguments that neither pass takes: no option of pollstat, nor the value of one.
std::vector<std::string> UnknownArguments(const std::vector<std::string>& args) {
  // These two tables must match the options the passes test for: an option added to a pass but not
  // here would be reported as unknown.
  static const char* const kFlags[] = {"-ver", "-pro",  "-map", "-service",
                                       "-light", "-devset", "-n"};
  static const char* const kValued[] = {"-reflesh", "-add", "-i", "-ix", "-nouselist"};
  std::vector<std::string> unknown;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    bool known = false;
    for (const char* flag : kFlags) known = known || a == flag;
    for (const char* valued : kValued) {
      if (a != valued) continue;
      known = true;
      ++i;  // its value, whatever it is
    }
    if (!known) unknown.push_back(a);
  }
  return unknown;
}

}  // namespace

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
  ParseResult result;
  result.unknown = UnknownArguments(args);
  std::vector<bool> used(args.size(), false);
  if (!ParseFirstPass(args, &used, &result.options)) {
    // A list option without its file can only be the last argument, so a "-ver" taken as an option
    // has been seen by then and wins over the error.
    result.bad_argument = !result.options.version;
    return result;
  }
  if (result.options.version) return result;
  result.unusable = !ParseSecondPass(args, &used, &result.options);
  // "-ix" given after "-i" replaced the MAC; "-i" given after "-ix" must not take it back.
  if (result.options.single_ip && result.options.single_ipx) {
    const std::string& ipx = result.options.ipx_text;
    if (ipx.size() > kIpxNodeOffset) result.options.mac_text = ipx.substr(kIpxNodeOffset, kMacTextLength);
  }
  return result;
}

bool IsSingleDevice(const PollstatOptions& o) { return o.single_ip || o.single_ipx; }

RunKind RunKindOf(const PollstatOptions& o) {
  // The order of the tests sets the priority: a single device outranks a list file, and with
  // neither the whole list is polled.
  if (IsSingleDevice(o)) return o.private_run ? RunKind::kPrivate : RunKind::kSingleDevice;
  if (o.refresh_list) return RunKind::kListedDevices;
  if (o.add_list) return RunKind::kAddedDevices;
  return RunKind::kWholeList;
}

int RequestListOf(PollLevel level) {
  // There is no default label, so compilers can warn when a new PollLevel is not handled; until
  // then it would get the full list, 0.
  switch (level) {
    case PollLevel::kLight: return 5;
    case PollLevel::kDeviceSettings: return 6;
    case PollLevel::kFull: break;
  }
  return 0;
}

int UpdateModeOf(PollLevel level) {
  switch (level) {
    case PollLevel::kLight: return 1;
    case PollLevel::kDeviceSettings: return 4;
    case PollLevel::kFull: break;
  }
  return 2;
}

}  // namespace pollstat
