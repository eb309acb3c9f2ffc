#include "exit_codes.h"

namespace paramtool {

int ExitCodeFor(Outcome outcome, bool professional) {
  switch (outcome) {
    case Outcome::kDone: return 0;
    case Outcome::kMissingOptions: return professional ? -13 : 1;
    case Outcome::kParameterFileOpen: return professional ? -12 : 1;
    case Outcome::kLibraryMissing: return professional ? -14 : 1;
    case Outcome::kOidListFailed: return professional ? -14 : 0;
    case Outcome::kBadCacheFile: return -15;
    case Outcome::kNoAnswer: return professional ? -1 : 0;
    case Outcome::kEngineFailure: return professional ? -99 : 0;
    // A write that changed nothing on the device must never read as success.
    case Outcome::kNothingSent: return professional ? -16 : 1;
  }
  return professional ? -99 : 0;
}

}  // namespace paramtool
