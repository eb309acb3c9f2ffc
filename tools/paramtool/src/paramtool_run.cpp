/*
 * Carries a run from its arguments to its exit code. RunParamtool opens the parameter file and
 * calls Run, which checks the options, loads the libraries and prepares the device data either
 * from a cache file or by probing. RunEngines then picks the read engine, the main write engine or
 * the OEM write path. EngineContext carries the shared state through these steps, and each step
 * reports an Outcome that ends the run unless it is kDone.
 */
#include "paramtool_run.h"

#include <cstdio>
#include <cstring>

#include "cache_file.h"
#include "common/program_start.h"
#include "common/user_folder.h"
#include "community_secret.h"
#include "device_probe.h"
#include "engine_context.h"
#include "exit_codes.h"
#include "oem_write_path.h"
#include "paramtool_libraries.h"
#include "paramtool_options.h"
#include "read_engine.h"
#include "write_engine.h"

namespace paramtool {
namespace {

// The request list that identifies the device, in the layout the catalog's page lookups of
// the page's family read (the value-set shortcuts): a device page takes the model list
// (type 1: description, model name, firmware, card type), a network-card or wireless page
// the card list (type 2: card type, card versions, description, capabilities). Read and
// write runs alike: a device page written with the card list's answers would be looked up
// as another model.
int32_t RequestTypeOf(int catalog_state) { return catalog_state == kDevicePage ? 1 : 2; }

// Translates the results of the read engine and both write paths. Codes without a test of their
// own, such as -99 from the OEM path, become kEngineFailure.
Outcome OutcomeOfEngine(int result) {
  if (result == 0) return Outcome::kDone;
  if (result == kWriteNothingSent) return Outcome::kNothingSent;
  return result == -1 ? Outcome::kNoAnswer : Outcome::kEngineFailure;
}

// What both ways of preparing hand to RunEngines. The profile, block size, text encoding and
// access modes go into the EngineContext instead.
struct Preparation {
  DeviceInfoList list;
  int32_t firstVersion = 0;
  int32_t secondVersion = 0;
  bool ipv4Reached = false;
  bool ipxReached = false;
};

// Takes from the cache file what PrepareByProbe would ask the device and the libraries for,
// including which addresses answered; nothing is sent to the device here.
Outcome PrepareFromCache(const ParamtoolOptions& options, EngineContext& context,
                         Preparation* prep) {
  CacheFile cache;
  char path[1024] = {};
  Get_UserFolder().ResolvePath(options.cacheFile.c_str(), path, sizeof(path));
  if (options.cacheFile.empty() || ReadCacheFile(path, &cache) != 0) return Outcome::kBadCacheFile;
  prep->firstVersion = cache.firstVersion;
  prep->secondVersion = cache.secondVersion;
  context.blockSize = cache.blockSize;
  std::memcpy(context.profile, cache.profile, sizeof(context.profile));
  context.utf8 = cache.utf8 != 0;
  prep->ipv4Reached = cache.ipv4Reached != 0;
  prep->ipxReached = cache.ipxReached != 0;
  // The list is moved out of the cache, so cache.list must not be used after this line.
  prep->list = std::move(cache.list);
  // Only the versions come from the cache; which address families are in play follows from this
  // run's options.
  context.modes = BuildAccessModes(prep->firstVersion, prep->secondVersion, !options.ipv4.empty(),
                                   !options.ipx.empty());
  return Outcome::kDone;
}

Outcome PrepareByProbe(const ParamtoolOptions& options, ParamtoolLibraries& libraries,
                       EngineContext& context, Preparation* prep) {
  // The profile has to be read first, because the version lookup takes it as input.
  libraries.ReadCurrentProfile(context.profile);
  // The return value is not needed: on failure both versions are 0 and the probe goes ahead with
  // them.
  libraries.ConnectVersions(options.deviceId, context.profile, &prep->firstVersion,
                            &prep->secondVersion);
  const ItemCatalog& catalog = libraries.catalog();
  SnmpValueSet header = {};
  const int32_t type = RequestTypeOf(options.catalogState);
  // The list is fetched in two steps. The first call gives the count and buffer size for the
  // allocation, and Get_OidList then fills the arrays, so this order cannot change.
  if (!catalog.Get_OidListInfo || catalog.Get_OidListInfo(&header, type) != 0 ||
      !prep->list.Allocate(header.count, header.bufferSize)) {
    return Outcome::kLibraryMissing;
  }
  if (!catalog.Get_OidList ||
      catalog.Get_OidList(prep->list.kinds().data(), prep->list.itemIds().data(), type) != 0) {
    return Outcome::kOidListFailed;
  }
  context.modes = BuildAccessModes(prep->firstVersion, prep->secondVersion, !options.ipv4.empty(),
                                   !options.ipx.empty());
  const ProbeResult probe = ProbeDevice(context, prep->list, options.ipv4, options.ipx);
  prep->ipv4Reached = probe.ipv4Reached;
  prep->ipxReached = probe.ipxReached;
  uint8_t utf8 = 0;
  // The flag is set only when the entry point exists, the call returns 0 and it reports a non-zero
  // value.
  context.utf8 = catalog.Get_IsUTF8Convert &&
                 catalog.Get_IsUTF8Convert(&utf8, options.deviceId.c_str()) == 0 && utf8 != 0;
  context.blockSize = FetchSnmpBlockSize();
  return Outcome::kDone;
}

Outcome RunEngines(const ParamtoolOptions& options, ParamtoolLibraries& libraries,
                   EngineContext& context, Preparation& prep) {
  if (!prep.ipv4Reached && !prep.ipxReached) return Outcome::kNoAnswer;
  context.ipv4Reached = prep.ipv4Reached;
  // IPv4 wins when both addresses answered; IPX is used only when IPv4 did not.
  context.address = prep.ipv4Reached ? options.ipv4 : options.ipx;
  // The answers are turned into values before the catalog gets the list, since its page lookups
  // read them.
  prep.list.FillValuesFromAnswers();
  const SnmpValueSet* list = prep.list.valueSet();
  SendOrder order;
  order.resourceList = options.resourceList;
  // Without the resource list pageIds stays empty on purpose, and the OEM path then skips its
  // check that an item belongs to the page.
  if (options.resourceList) {
    bool failed = false;
    order.pageIds = PageItemIds(libraries.catalog(), options.catalogState, list, options.deviceKind,
                                options.page, &failed);
    if (order.pageIds.empty()) {
      // A read of a page without items has nothing to report; a write that was given lines
      // and sends none of them has failed.
      const bool lines_given =
          options.mode == RunMode::kWrite && !context.file->ReadLines().empty();
      return lines_given ? Outcome::kNothingSent : Outcome::kDone;
    }
  }
  // Reads end here, so they touch neither the community secret nor the send orders.
  if (options.mode == RunMode::kRead) return OutcomeOfEngine(RunReadEngine(context, order.pageIds));
  // Builds the modes afresh from the same inputs as the preparation, so the write does not depend
  // on what happened to context.modes in between.
  context.modes = BuildAccessModes(prep.firstVersion, prep.secondVersion, !options.ipv4.empty(),
                                   !options.ipx.empty());
  // This path puts all values into one request, so it leaves before the send-first and send-last
  // lists are fetched. The secret is read only here, and failing to read it counts as a missing
  // option.
  if (options.deviceKind == 2) {
    std::string community;
    if (ReadCommunitySecret(options, &community) != 0) return Outcome::kMissingOptions;
    return OutcomeOfEngine(RunOemWritePath(context, community, order));
  }
  order.sendFirst = SendOrderIds(libraries.catalog(), options.catalogState, list,
                                 options.deviceKind, options.page, kSendFirstSelector);
  order.sendLast = SendOrderIds(libraries.catalog(), options.catalogState, list,
                                options.deviceKind, options.page, kSendLastSelector);
  return OutcomeOfEngine(RunWriteEngine(context, order));
}

Outcome Run(const ParamtoolOptions& options, ParameterFile& file) {
  // The options are judged before the file and the libraries, so an incomplete command line is
  // reported as such even when the file could not be opened either.
  if (options.mode == RunMode::kNone || (options.ipv4.empty() && options.ipx.empty()) ||
      !options.parameterFileGiven) {
    return Outcome::kMissingOptions;
  }
  // A write's secret must not be readable by other users; a read never uses it.
  if (options.mode == RunMode::kWrite && options.secretSource == SecretSource::kRefusedInline) {
    return Outcome::kMissingOptions;
  }
  // A file name that was too long ends here too, because RunParamtool does not try to open it.
  if (!file.IsOpen()) return Outcome::kParameterFileOpen;
  ParamtoolLibraries libraries;
  if (!libraries.Load()) return Outcome::kLibraryMissing;
  // The context keeps plain pointers to the libraries and the file. Both must outlive it, which is
  // why libraries is declared first.
  EngineContext context;
  context.snmp = &libraries.snmp();
  context.catalog = &libraries.catalog();
  context.services = &libraries.services();
  context.file = &file;
  context.state = options.catalogState;
  context.professional = options.professional;
  context.charset = options.charset;
  // The time-out comes from the settings store, so it can be read only after Load.
  context.timeoutSeconds = libraries.NetworkTimeout();
  Preparation prep;
  const Outcome prepared = options.cacheFileGiven
                               ? PrepareFromCache(options, context, &prep)
                               : PrepareByProbe(options, libraries, context, &prep);
  if (prepared != Outcome::kDone) return prepared;
  return RunEngines(options, libraries, context, prep);
}

// What failed, in the one line a failed run writes on standard error.
std::string FailureText(Outcome outcome, const ParamtoolOptions& options) {
  // With both addresses given the message names the IPv4 one, whichever of them answered.
  const std::string address = options.ipv4.empty() ? options.ipx : options.ipv4;
  const std::string parameter_file = common::UserFolderPathOf(options.parameterFile);
  switch (outcome) {
    case Outcome::kDone:
      return "";
    case Outcome::kMissingOptions:
      return "required options missing (an address -i or -ix, -g or -s, a parameter file -f), "
             "or a secret written on the command line";
    case Outcome::kParameterFileOpen:
      return "the parameter file " + parameter_file + " cannot be opened";
    case Outcome::kLibraryMissing:
      return "a library cannot be loaded, or the catalog's item list information cannot be read";
    case Outcome::kOidListFailed:
      return "the catalog's item list cannot be read";
    case Outcome::kBadCacheFile:
      return "the cache file " + common::UserFolderPathOf(options.cacheFile) +
             " is missing or no cache file";
    case Outcome::kNoAnswer:
      return "the device " + address + " answers on no address or access mode";
    case Outcome::kEngineFailure:
      return "the run with the device " + address + " failed (an unexpected SNMP result, memory, "
             "or a bad command line in " + parameter_file + ")";
    case Outcome::kNothingSent:
      return "nothing was sent to the device " + address + " (the codes in " + parameter_file +
             " say why)";
  }
  return "";
}

}  // namespace

int RunParamtool(const std::vector<std::string>& args) {
  const ParamtoolOptions options = ParseParamtoolArguments(args);
  if (options.showVersion) {
    // The version switch does no run, yet a secret file named on the same command line is still
    // discarded.
    DiscardCommunitySecretFile(options);
    std::fputs(kParamtoolVersion, stdout);
    std::fflush(stdout);
    return 0;
  }
  // Unknown arguments are reported but do not stop the run or change its exit code.
  for (const std::string& argument : options.unknown) {
    common::TellUnknownOption("paramtool", argument);
  }
  ParameterFile file;
  if (options.parameterFileGiven && !options.parameterFileNameTooLong) {
    // Opening comes before the option checks in Run, so a "-g" ahead of "-f" empties the file even
    // if another option is missing. The result is not tested here because Run asks IsOpen.
    file.Open(options.parameterFile, options.createParameterFile);
  }
  const Outcome outcome = Run(options, file);
  // The secret file never outlives the run, whichever way the run ended.
  DiscardCommunitySecretFile(options);
  // Run has unloaded the libraries by the time it returns; the file is closed before the failure
  // line is written.
  file.Close();
  if (outcome != Outcome::kDone) common::TellFailure("paramtool", FailureText(outcome, options));
  return ExitCodeFor(outcome, options.professional);
}

}  // namespace paramtool
