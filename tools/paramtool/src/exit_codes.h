// The outcomes of a paramtool run and the exit code each gives. With "-pro" the window
// programs get negative codes for failures; without it (the other edition) most failures end
// with 0 or 1, as its callers expect.
#pragma once

namespace paramtool {

enum class Outcome {
  kDone,               // success, or nothing to do
  kMissingOptions,     // no address, no "-g"/"-s", no parameter file, or an unusable "-p"
  kParameterFileOpen,  // the parameter file cannot be opened
  kLibraryMissing,     // a library cannot be loaded, or Get_OidListInfo fails
  kOidListFailed,      // Get_OidList fails
  kBadCacheFile,       // cache file missing, wrong magic, negative IPv4-reached field
  kNoAnswer,           // the device answers on no address / no access mode answered
  kEngineFailure,      // memory, an unexpected SNMP result, a bad command line in the file
  kNothingSent,        // a write sent none of its command lines (no page items, none sendable)
};

int ExitCodeFor(Outcome outcome, bool professional);

// The version "-ver" prints.
inline constexpr char kParamtoolVersion[] = "1.55";

}  // namespace paramtool
