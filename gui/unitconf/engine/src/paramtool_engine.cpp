/*
 * Reads a device's settings into a tree of pages and sends them back, mostly by running paramtool
 * once per page and passing data through files. A read probes for an SNMP access mode, writes
 * identity snapshots, walks the tree and then updates the flags of the inner nodes. A send walks
 * the same tree, holds some pages back until the others are done and may end with a closing
 * command. Both walks carry one running result, and once it is negative the remaining pages are
 * left alone. Print-server pages are read by the engine's own code instead of paramtool, though
 * they are sent through it.
 */
#include "unitconf/engine/paramtool_engine.h"

#include "paramtool_engine_parts.h"

#include <cstring>

#include "common/device_record.h"
#include "common/print_server_guard.h"
#include "common/scoped_library.h"
#include "common/shared_names.h"
#include "common/user_folder.h"
#include "oidcatalog/oidcatalog_exports.h"
#include "opsbridge/opsbridge_api.h"
#include "platform/text.h"
#include "platform/window_message.h"
#include "prefstore/prefstore_api.h"
#include "unitconf/engine/oid_data_library.h"
#include "unitconf/engine/oid_snapshot.h"
#include "unitconf/engine/param_files.h"
#include "unitconf/engine/qm_snmp_wrapper.h"
#include "unitconf/engine/setting_item_tables.h"
#include "unitconf/engine/settings_files.h"
#include "unitconf/engine/function_tables.h"
#include "unitconf/seam_slot.h"
#include "unitconf/shell/catalog_text.h"
#include "unitconf/shell/main_frame.h"
#include "unitconf/shell/shell_services.h"
#include "unitconf/shell/snmp_access.h"
#include "unitconf/values/item_output_mode.h"
#include "unitconf/values/page_items.h"
#include "winkit/catalog_text.h"
#include "winkit/interaction.h"

namespace unitconf {

namespace paramtool_parts {

namespace {

constexpr char16_t kWarningTitle[] = u"Pelorin Professional 3";

}  // namespace

// The cut comes after the conversion, so the limit counts bytes of the result: a 45-byte id cut to
// 39 loses its last 6 bytes, and shorter text comes back whole.
std::string Narrow(const std::u16string& text, size_t limit) {
  std::string narrow = plat::FromUtf16(text);
  if (narrow.size() > limit) narrow.resize(limit);
  return narrow;
}

void ShowCatalogBox(const char* id) { ShowCatalogMessage(id, winkit::MB_OK); }

void ShowWarning(const std::u16string& text, const char* id) {
  winkit::MessageBoxRequest request;
  request.text = text;
  request.caption = kWarningTitle;
  request.flags = winkit::MB_OK | winkit::MB_ICONWARNING;
  request.message_id = id;
  winkit::ShowMessageBox(request);
}

void ShowCatalogWarning(const char* id) { ShowWarning(GetCatalogString(id), id); }

}  // namespace paramtool_parts

namespace {

using namespace paramtool_parts;

// An object in the Printer MIB's alert table. ProbeAccessMode looks at the outcome of the request
// and does not use the value that comes back.
constexpr const char* kProbeOid = "1.3.6.1.2.1.43.18.1.1.6.1.1";
constexpr int32_t kClosingItem = 191;
constexpr int32_t kProgressTotalMessage = 32878;

// The snapshots of the read that runs now; empty while none was written.
struct ReadSnapshots {
  std::string device;
  std::string nic;
};

// One object for the whole process: ReadDeviceSettings fills it and ReadPagePieces picks from it,
// which spares the recursive walk two more parameters. Two reads must therefore not overlap.
ReadSnapshots& CurrentSnapshots() {
  static ReadSnapshots snapshots;
  return snapshots;
}

// These four device pages are left out of a read unless the caller asks for them. ReadOnePage and
// UpdateReadFlags both use this test, so a page skipped by the first does not make its parent
// count as unread in the second.
bool IsReadOnRequestPage(const InterTreeNode& page) {
  if (page.categoryId != kDeviceCategory) return false;
  return page.pageId == 13 || page.pageId == 23 || page.pageId == 26 || page.pageId == 29;
}

// The wait for SNMP answers from the settings store; `fallback` without it.
int32_t NetworkWait(int32_t fallback) {
  ScopedLibrary store("prefstore.dll");
  auto get = store.Get<PFN_Get_NetworkSettings>("Get_NetworkSettings");
  // Starts as the fallback, so a store without the export leaves that value standing.
  int32_t seconds = fallback;
  if (get != nullptr) get(&seconds);
  return seconds;
}

// A null counter means the caller wants no progress. Otherwise the count goes up even when there
// is no main frame to show it.
void ProgressStep(int32_t* progress_count) {
  if (progress_count == nullptr) return;
  ++*progress_count;
  if (MainFrameRequests* frame = Seam<MainFrameRequests>()) frame->ProgressPosition(*progress_count);
}

// Device page 13 becomes "-dp", "13". An empty result means the category has no page arguments,
// which ReadOnePage turns into an error.
std::vector<std::string> PagePieces(const InterTreeNode& page) {
  const std::string number = std::to_string(page.pageId);
  switch (page.categoryId) {
    case kDeviceCategory: return {"-dp", number};
    case kNetworkCategory: return {"-np", number};
    case kWirelessCategory: return {"-wp", number};
    default: return {};
  }
}

// A read names the snapshot of its page's kind, only when that snapshot was written.
std::vector<std::string> ReadPagePieces(const InterTreeNode& page) {
  std::vector<std::string> pieces = PagePieces(page);
  const ReadSnapshots& snapshots = CurrentSnapshots();
  // Network and wireless pages share the NIC snapshot. Other categories also land there, but their
  // pieces are empty and the next test drops the name.
  const std::string& snapshot =
      page.categoryId == kDeviceCategory ? snapshots.device : snapshots.nic;
  if (!pieces.empty() && !snapshot.empty()) pieces.insert(pieces.end(), {"-x", snapshot});
  return pieces;
}

// Print-server pages go without a page number; "-ncn" stands in for the page arguments, as it does
// for the closing command and for single items outside the device category.
std::vector<std::string> SendPagePieces(const InterTreeNode& page) {
  if (page.categoryId == kPrivateMibCategory) return {"-ncn"};
  return PagePieces(page);
}

// Keep this in step with SendPagePieces: these are the four categories for which it yields
// arguments.
bool IsSendCategory(int32_t category) {
  return category == kDeviceCategory || category == kNetworkCategory ||
         category == kPrivateMibCategory || category == kWirelessCategory;
}

// True needs three things: the export exists, the call returns 0 and the flag it fills is not
// zero. Any failure counts as not UTF-8.
bool DeviceTextsAreUtf8(const ScopedLibrary& catalog, const std::u16string& device_id) {
  auto is_utf8 = catalog.Get<Get_IsUTF8Convert_Fn>("Get_IsUTF8Convert");
  uint8_t flag = 0;
  if (is_utf8 == nullptr) return false;
  return is_utf8(&flag, Narrow(device_id, kDeviceIdChars).c_str()) == 0 && flag != 0;
}

int32_t SnmpBlockSize(const ScopedLibrary& bridge) {
  auto block_size = bridge.Get<PFN_Get_SnmpBlockSize>("Get_SnmpBlockSize");
  // Stays at 10 when the bridge lacks the export.
  int32_t size = 10;
  if (block_size != nullptr) block_size(&size);
  return size;
}

// Reads one leaf page. The shared result is both input and output: a negative value from an
// earlier page stops this one at once, and a failure here stops those that follow. It becomes -1
// when paramtool did not start or got no answer, -2 for a category that cannot be read and -10
// when paramtool failed.
int ReadOnePage(const std::u16string& device_id, const DeviceRecord& record,
                InterTreeNode* page, int32_t* result, int32_t access_mode,
                const uint8_t* profile, int32_t* progress_count,
                int32_t read_on_request_pages) {
  // No progress step here, because CountUnreadPages left this page out of the total.
  if (page->valuesRead == 1) return 0;
  if (*result < 0) return *result;
  // CountUnreadPages did count this page, so skipping it still takes a step; otherwise the bar
  // would stop short of its total.
  if (IsReadOnRequestPage(*page) && read_on_request_pages == 0) {
    ProgressStep(progress_count);
    return 0;
  }
  // Drawn after the early returns, so a skipped page uses up no file name.
  const std::string file = NextResultFileName();
  // The engine queries these pages itself and no paramtool run follows. The file is removed before
  // the outcome is looked at, so a failed read leaves nothing behind.
  if (page->categoryId == kPrivateMibCategory) {
    const int read = ReadPrintServerPage(record, page, file, access_mode, profile);
    RemovePrivateFile(file);
    if (read < 0) {
      *result = read;
      return *result;
    }
    page->valuesRead = 1;
    ProgressStep(progress_count);
    return *result;
  }
  const std::vector<std::string> pieces = ReadPagePieces(*page);
  if (pieces.empty()) {
    // Any other category cannot be read.
    StepBackResultFileName();
    ProgressStep(progress_count);
    ShowCatalogBox("PRO000100122");
    *result = -2;
    return *result;
  }
  RunTarget target;
  target.record = &record;
  target.deviceId = device_id;
  // Only a probe that settled on IPX holds the IPv4 address back. With no access mode found,
  // paramtool still gets it.
  target.sendIpv4 = access_mode != kAccessIpxV1;
  // For this kind of device the read community takes the place that the password has in a send;
  // other kinds get no secret.
  if (record.deviceKind == kKindMakerPrintServer) target.secretHex = SecretHex(ReadCommunity());
  // paramtool creates the file owner-only; make it so before it exists, all the same.
  if (FILE* f = OpenPrivateFile(file, "wb")) std::fclose(f);
  int failure = kUnknownEnd;
  switch (RunParamtool(CommandLine("-g", file, pieces, target), target.secretHex, &failure)) {
    case RunOutcome::kNotStarted:
      ShowCatalogBox("PRO000100120");
      *result = -1;
      break;
    case RunOutcome::kNoAnswer:
      ShowCatalogBox("MES000010101");
      *result = -1;
      break;
    case RunOutcome::kFailed:
      ShowParamtoolFailure(failure);
      *result = -10;
      break;
    case RunOutcome::kDone:
      ReadResultFile(page, file);
      // From now on a repeated read skips this page, so a read that broke off later picks up at
      // the pages still missing.
      page->valuesRead = 1;
      break;
  }
  RemovePrivateFile(file);
  ProgressStep(progress_count);
  return *result;
}

// Sends one leaf page: writes its command file, runs paramtool on it, applies the answers to the
// page and reports them. As with reads, a negative shared result from an earlier page makes this
// return at once.
int SendOnePage(const std::u16string& device_id, const DeviceRecord& record, InterTreeNode* page,
                const std::u16string& password, int32_t checked_only, int32_t* result,
                bool ipx_only, std::vector<InterTreeNode*>* deferred) {
  if (*result < 0) return *result;
  if (checked_only != 0 && page->checked != 1) return 0;
  // With a list given, a page from the deferred table is only noted down. SendAllSettings comes
  // back for it with a null list, and that is what lets it through the second time.
  if (deferred != nullptr &&
      SettingTables().DeferredSendPages.count({page->categoryId, page->pageId}) != 0) {
    deferred->push_back(page);
    return 0;
  }
  // Set before the command file is written. Each way out from here on has to clear it again, or
  // the device would still be marked as being sent after the page is done.
  SetDeviceBeingSent(device_id);
  const std::string file = NextCommandFileName();
  if (WritePageCommandFile(page, file, password, checked_only) < 0) {
    ClearDeviceBeingSent();
    RemovePrivateFile(file);
    *result = -1;
    return *result;
  }
  // Checked before the run, since SendPagePieces would give no page arguments for such a category.
  // The file name is handed back because no command was sent under it.
  if (!IsSendCategory(page->categoryId)) {
    ClearDeviceBeingSent();
    RemovePrivateFile(file);
    StepBackCommandFileName();
    *result = -2;
    return *result;
  }
  RunTarget target;
  target.record = &record;
  target.deviceId = device_id;
  target.sendIpv4 = !ipx_only;
  target.secretHex = PasswordSecret(record, password);
  int failure = kUnknownEnd;
  switch (RunParamtool(CommandLine("-s", file, SendPagePieces(*page), target), target.secretHex, &failure)) {
    case RunOutcome::kNotStarted: *result = -1; break;
    case RunOutcome::kNoAnswer: ShowCatalogBox("MES000010101"); *result = -1; break;
    case RunOutcome::kFailed: ShowParamtoolFailure(failure); *result = -10; break;
    case RunOutcome::kDone: break;
  }
  // The answers are read from the file that carried the commands, so it must not be removed until
  // they have been applied to the page.
  FILE* answers = OpenPrivateFile(file, "rb");
  if (answers == nullptr) {
    *result = -1;
  } else {
    char line[4096];
    while (std::fgets(line, sizeof line, answers) != nullptr) ApplySendResultToPage(page, line);
    std::fclose(answers);
  }
  RemovePrivateFile(file);
  ClearDeviceBeingSent();
  // Has to follow the loop above, which puts the outcome of the send on the page that is reported
  // here.
  ReportPageResults(device_id, page);
  return *result;
}

}  // namespace

// Finds the first access mode the device reacts to by sending a small SNMP request in each
// candidate mode. No SNMP wrapper, no candidate modes or no usable reply gives kNoAccessMode.
int32_t ProbeAccessMode(const DeviceRecord& record, const std::u16string& device_id,
                        const uint8_t* profile) {
  // The record's address fields are fixed-size and need not end in a zero.
  const std::string ipv4(record.ipAddress, strnlen(record.ipAddress, sizeof record.ipAddress));
  const std::string ipx(record.ipxAddress, strnlen(record.ipxAddress, sizeof record.ipxAddress));
  std::vector<int32_t> modes;
  // The two flags tell which addresses the record has. An empty list makes the loops below do
  // nothing.
  GetSnmpAccessModes(Narrow(device_id, kDeviceIdChars), !ipv4.empty(), !ipx.empty(), profile, 1, &modes);
  SnmpWrapper* snmp = Seam<SnmpWrapper>();
  if (snmp == nullptr) return kNoAccessMode;
  const int32_t wait = NetworkWait(1);
  const std::string community = ReadCommunity();
  // The modes take turns instead of each being tried three times in a row, so a working second
  // mode is found after one failed request. With two modes a silent device costs six requests.
  for (int pass = 0; pass < 3; ++pass) {
    for (int32_t mode : modes) {
      SnmpRequestTarget target;
      target.address = mode == kAccessIpxV1 ? ipx : ipv4;
      target.family = mode == kAccessIpxV1 ? 6 : 2;
      target.version = mode == kAccessV3 ? 3 : 1;
      target.community = community;
      // Version 3 requests work from the profile, so the community filled in above is switched off
      // for them.
      target.useGivenCommunity = mode != kAccessV3;
      target.v3 = reinterpret_cast<const SnmpV3Settings*>(profile);
      target.sessionNumber = 200;
      target.wait = wait;
      std::vector<SNMPVarBind> probe = {SNMPVarBind(kProbeOid, 0, 0)};
      const int result = snmp->GetRequest(&probe, target);
      // These four results settle the mode; 1 or any other value moves on to the next candidate.
      if (result == 0 || result == 2 || result == 3 || result == 4) return mode;
    }
  }
  return kNoAccessMode;
}

// Adds to the count without resetting it, so the caller sets the starting value. Three leaf pages
// of which one is already read add 2. Pages read on request are counted as well.
void CountUnreadPages(const InterTreeNode* node, int32_t* count) {
  if (node == nullptr || count == nullptr) return;
  if (node->hasLeaves == 1) {
    if (node->valuesRead != 1) ++*count;
    return;
  }
  for (const auto& child : node->children) {
    if (const InterTreeNode* inner = child->AsInner()) CountUnreadPages(inner, count);
  }
}

// Works from the bottom up: an inner node gets 1 when no page below it is still missing, otherwise
// 0. Leaf pages keep the flag ReadOnePage gave them, and a node without inner children ends up
// with 1.
void UpdateReadFlags(InterTreeNode* node, int32_t read_on_request_pages) {
  if (node == nullptr || node->hasLeaves == 1) return;
  bool all = true;
  for (auto& child : node->children) {
    InterTreeNode* inner = child->AsInner();
    if (inner == nullptr) continue;
    if (inner->hasLeaves == 1) {
      // Say page 12 is read and page 13 is not: the parent gets 1 when on-request pages were left
      // out and 0 when they were asked for.
      const bool skipped = IsReadOnRequestPage(*inner) && read_on_request_pages == 0;
      if (inner->valuesRead != 1 && !skipped) all = false;
    } else {
      UpdateReadFlags(inner, read_on_request_pages);
      if (inner->valuesRead != 1) all = false;
    }
  }
  node->valuesRead = all ? 1 : 0;
}

// Walks the tree depth first and hands each leaf page to ReadOnePage. A null result pointer is
// replaced by a local one, so the stop on failure works either way.
int GetPageSettings(const std::u16string& device_id, const DeviceRecord& record,
                    InterTreeNode* node, int32_t* result, int32_t access_mode,
                    const uint8_t* profile, int32_t* progress_count,
                    int32_t read_on_request_pages) {
  int32_t own = 0;
  if (result == nullptr) result = &own;
  if (node == nullptr) return *result;
  if (node->hasLeaves == 1) {
    return ReadOnePage(device_id, record, node, result, access_mode, profile, progress_count,
                       read_on_request_pages);
  }
  // The page names of a print server come from the device, so they are read before the loop goes
  // over the children. A failure here ends the walk.
  if (node->categoryId == kPrivateMibCategory) {
    const int named = ReadPrintServerPageNames(record, node, device_id, access_mode, profile);
    if (named < 0) {
      *result = named;
      return *result;
    }
  }
  for (auto& child : node->children) {
    InterTreeNode* inner = child->AsInner();
    if (inner == nullptr) continue;
    if (GetPageSettings(device_id, record, inner, result, access_mode, profile, progress_count,
                        read_on_request_pages) < 0) {
      break;
    }
  }
  return *result;
}

// The counterpart of GetPageSettings for sending. With checked_only set, an inner node that is not
// checked drops out with everything below it.
int SendPageSettings(const std::u16string& device_id, const DeviceRecord& record,
                     InterTreeNode* node, const std::u16string& password, int32_t checked_only,
                     int32_t* result, bool ipx_only, std::vector<InterTreeNode*>* deferred) {
  int32_t own = 0;
  if (result == nullptr) result = &own;
  if (node == nullptr) return *result;
  if (node->hasLeaves == 1) {
    return SendOnePage(device_id, record, node, password, checked_only, result, ipx_only, deferred);
  }
  for (auto& child : node->children) {
    InterTreeNode* inner = child->AsInner();
    if (inner == nullptr || (checked_only != 0 && inner->checked != 1)) continue;
    if (*result < 0) break;
    SendPageSettings(device_id, record, inner, password, checked_only, result, ipx_only, deferred);
    // Sending wireless page 2 or 5 also marks item 607 on the sibling page 4. If page 4 comes
    // later among the children, the item goes out with it. Only the item is marked, so with
    // checked_only page 4 must be checked in its own right.
    if (inner->categoryId == kWirelessCategory && (inner->pageId == 2 || inner->pageId == 5)) {
      for (auto& sibling : node->children) {
        InterTreeNode* page4 = sibling->AsInner();
        if (page4 == nullptr || page4->categoryId != kWirelessCategory || page4->pageId != 4) continue;
        if (LeafTreeNode* item607 = FindPageItem(page4, 607)) item607->checked = 1;
      }
    }
  }
  return *result;
}

// Sends item 191 as a command of its own, outside any page. SendAllSettings calls it last, and
// only when the pages went through without an error.
int SendClosingCommand(const std::u16string& device_id, const DeviceRecord& record,
                       const std::u16string& password) {
  // Without the catalog's number: the print servers' guard, an installation setting.
  int32_t guard = common::PrintServerGuardNumber();
  int lookup = -1;
  const std::string info = ReadSettingInfo(1, kClosingItem, 2, &lookup);
  if (lookup >= 0) {
    const size_t comma = info.find(',');
    // Takes the number after the first comma: "3,25" gives 25. A failed lookup or a text without a
    // comma keeps the installation's number.
    if (comma != std::string::npos) guard = std::atoi(info.c_str() + comma + 1);
  }
  const std::string file = NextCommandFileName();
  FILE* out = OpenPrivateFile(file, "w");
  if (out == nullptr) return -1;
  std::fprintf(out, "%d,%d,%d,%d\n", kClosingItem, kLineSend, 0, guard);
  std::fclose(out);
  RunTarget target;
  target.record = &record;
  target.deviceId = device_id;
  target.secretHex = PasswordSecret(record, password);
  int failure = kUnknownEnd;
  const RunOutcome outcome =
      RunParamtool(CommandLine("-s", file, {"-ncn"}, target), target.secretHex, &failure);
  if (outcome == RunOutcome::kNoAnswer) {
    // The device restarted before it answered: the command counts as done.
    RemovePrivateFile(file);
    return lookup;
  }
  if (outcome == RunOutcome::kFailed) {
    ShowWarning(ParamtoolFailureText(failure), ParamtoolFailureId(failure));
    RemovePrivateFile(file);
    return -10;
  }
  int result = -1;
  if (FILE* answers = OpenPrivateFile(file, "rb")) {
    char line[4096];
    // One command was sent, so one answer line is enough. The status follows the first comma:
    // "191,0" gives 0, while "191,5" leaves the result at -1.
    if (std::fgets(line, sizeof line, answers) != nullptr) {
      const char* status = std::strchr(line, ',');
      if (status != nullptr && std::atoi(status + 1) == 0) result = 0;
    }
    std::fclose(answers);
  }
  RemovePrivateFile(file);
  return result;
}

// Prepares what the page reads share (access mode, progress total, snapshots), runs the walk and
// cleans up. The order matters: the snapshots need the probed mode, and the pages need the
// snapshot names.
int ParamtoolSettingsEngine::ReadDeviceSettings(const std::u16string& device_id,
                                                const DeviceRecord& record, InterTreeNode* node,
                                                int32_t* progress_total, int32_t* progress_count,
                                                int32_t read_on_request_pages) {
  // Held for the whole read, as the device-list and catalog calls of paramtool's
  // neighbours expect them loaded.
  ScopedLibrary roster("rosterlib.dll"), store("prefstore.dll"), bridge("opsbridge.dll"),
      ledger("jobledger.dll"), catalog("oidcatalog.dll");
  uint8_t profile[kSnmpV3PartSize];
  const bool has_profile = GetCurrentSnmpProfile(profile) == 0;
  const int32_t mode = ProbeAccessMode(record, device_id, has_profile ? profile : nullptr);
  if (progress_total != nullptr) {
    // Runs before the walk, while the pages still to be read have their flags unset.
    CountUnreadPages(node, progress_total);
    if (MainFrameRequests* frame = Seam<MainFrameRequests>()) frame->ProgressStart(0, *progress_total);
  }
  // The snapshots of the device's identity objects go to paramtool with " -x ", each only
  // when it was written: without one paramtool asks the device itself.
  ReadSnapshots& snapshots = CurrentSnapshots();
  // Drops whatever an earlier read left, so a page cannot name a snapshot that this read did not
  // write.
  snapshots = {};
  if (mode != kNoAccessMode) {
    const bool utf8 = DeviceTextsAreUtf8(catalog, device_id);
    const int32_t block_size = SnmpBlockSize(bridge);
    const std::string ipv4(record.ipAddress, strnlen(record.ipAddress, sizeof record.ipAddress));
    const std::string ipx(record.ipxAddress, strnlen(record.ipxAddress, sizeof record.ipxAddress));
    const uint8_t* snmp_profile = has_profile ? profile : nullptr;
    for (bool nic : {false, true}) {
      // Holds just the mode that worked in the probe, so the snapshot does not try the others
      // again. It is built anew for each snapshot because the call takes it by pointer.
      std::vector<int32_t> modes = {mode};
      const std::string name = nic ? NicSnapshotName() : DeviceSnapshotName();
      if (WriteOidSnapshot(nic, ipv4, ipx, name, &modes, snmp_profile, utf8, block_size) == 0) {
        (nic ? snapshots.nic : snapshots.device) = name;
      }
    }
  }
  int32_t result = 0;
  GetPageSettings(device_id, record, node, &result, mode, has_profile ? profile : nullptr,
                  progress_count, read_on_request_pages);
  // The pages are done with the files now. Both names are removed whether or not a snapshot was
  // written, and the shared names are cleared right after, since they would point to deleted
  // files.
  RemovePrivateFile(DeviceSnapshotName());
  RemovePrivateFile(NicSnapshotName());
  snapshots = {};
  // Only a read without errors updates the inner nodes. After a failure the leaf pages already
  // read keep their flags, so another attempt does not fetch them again.
  if (result == 0) {
    UpdateReadFlags(node, read_on_request_pages);
    ApplyGUIDataToTree(node);
  }
  return result;
}

// Sends the tree in two passes and then, if asked, the closing command. The result is that of the
// first failure, or 0 when each step went through.
int ParamtoolSettingsEngine::SendAllSettings(const std::u16string& device_id,
                                             const DeviceRecord& record, InterTreeNode* node,
                                             const std::string& password, int32_t checked_only,
                                             int32_t closing) {
  const std::u16string wide_password = plat::ToUtf16(password);
  uint8_t profile[kSnmpV3PartSize];
  const bool has_profile = GetCurrentSnmpProfile(profile) == 0;
  const bool ipx_only =
      ProbeAccessMode(record, device_id, has_profile ? profile : nullptr) == kAccessIpxV1;
  int32_t result = 0;
  std::vector<InterTreeNode*> deferred;
  SendPageSettings(device_id, record, node, wide_password, checked_only, &result, ipx_only,
                   &deferred);
  // Deferred pages go out after the rest, in the order in which the walk met them. The null list
  // makes SendOnePage send them instead of collecting them again. After an earlier failure these
  // calls return without sending.
  for (InterTreeNode* page : deferred) {
    SendPageSettings(device_id, record, page, wide_password, checked_only, &result, false,
                     nullptr);
  }
  if (result == 0 && closing != 0) result = SendClosingCommand(device_id, record, wide_password);
  // Posted after a failed send too, because some pages may have reached the device before the
  // error. Posting does not wait for the console to handle the message.
  if (LastCheckThroughList() == 1) {
    plat::PostMessageToClass(names::kConsoleWindowClass, names::kDeviceListReloadMessage, 0, 0);
  }
  return result;
}

// Sends a single item, or a whole group when the item is its master, without touching the rest of
// its page. The outcome is applied to the item itself.
int ParamtoolSettingsEngine::SendItemSettings(const std::u16string& device_id,
                                              const DeviceRecord& record, int32_t category_id,
                                              LeafTreeNode* leaf, const std::string& password) {
  if (leaf == nullptr) return -1;
  const std::string file = NextCommandFileName();
  FILE* out = OpenPrivateFile(file, "w");
  if (out == nullptr) return -1;
  const std::u16string wide_password = plat::ToUtf16(password);
  // The members are written ahead of the master's own line. A member with GUI type 54 takes the
  // password as its value and goes out as a parameter line rather than a send line.
  if (leaf->groupRole == kGroupMaster) {
    for (LeafTreeNode* member : leaf->groupMembers) {
      int32_t mode = kLineSend;
      if (member->GuiType() == 54) {
        member->setValues[u"0"] = wide_password;
        member->setFlags[u"0"] = 1;
        mode = kLineParameter;
      }
      WriteItemLines(out, member, false, mode);
    }
  }
  WriteItemLines(out, leaf, false, kLineSend);
  std::fclose(out);
  // A single item has no page number, so the device category gets "-ncd" and the other send
  // categories "-ncn". The command file already exists here, which is why an unknown category has
  // to remove it.
  std::vector<std::string> pieces;
  if (category_id == kDeviceCategory) {
    pieces = {"-ncd"};
  } else if (IsSendCategory(category_id)) {
    pieces = {"-ncn"};
  } else {
    StepBackCommandFileName();
    RemovePrivateFile(file);
    return -2;
  }
  RunTarget target;
  target.record = &record;
  target.deviceId = device_id;
  target.secretHex = PasswordSecret(record, wide_password);
  int failure = kUnknownEnd;
  const RunOutcome outcome = RunParamtool(CommandLine("-s", file, pieces, target), target.secretHex, &failure);
  if (outcome == RunOutcome::kNoAnswer) {
    ShowCatalogWarning("MES000010101");
    RemovePrivateFile(file);
    return -1;
  }
  if (outcome == RunOutcome::kFailed) {
    ShowWarning(ParamtoolFailureText(failure), ParamtoolFailureId(failure));
    RemovePrivateFile(file);
    return -10;
  }
  // The two outcomes with an early return are gone by now, leaving a run that did not start, -1,
  // and a finished one, 0.
  const int result = outcome == RunOutcome::kNotStarted ? -1 : 0;
  if (FILE* answers = OpenPrivateFile(file, "rb")) {
    char line[4096];
    while (std::fgets(line, sizeof line, answers) != nullptr) ApplySendResultLine(leaf, line, 0);
    std::fclose(answers);
  }
  RemovePrivateFile(file);
  return result;
}

int ParamtoolSettingsEngine::ReadSettingsFile(const std::vector<DeviceRecord>& records,
                                              InterTreeNode* root, const std::u16string& path) {
  // The namespace prefix is needed: the bare name would find this member function first and call
  // itself without end. The same holds for the other forwarding methods below whose names match.
  return unitconf::ReadSettingsFile(records, root, path);
}

int ParamtoolSettingsEngine::WriteSettingsFile(const DeviceRecord& first_record,
                                               InterTreeNode* root, const std::u16string& path,
                                               int32_t checked_only) {
  return unitconf::WriteSettingsFile(first_record, root, path, checked_only);
}

std::string ParamtoolSettingsEngine::MakeCommandFileName() { return NextCommandFileName(); }

std::string ParamtoolSettingsEngine::MakeResultFileName() { return NextResultFileName(); }

int ParamtoolSettingsEngine::DeleteTempFiles() { return RemoveTempFiles(); }

bool ParamtoolSettingsEngine::LoadOidDataLibrary() { return unitconf::LoadOidDataLibrary(); }

void ParamtoolSettingsEngine::FreeOidDataLibraries() { unitconf::FreeOidDataLibraries(); }

int ParamtoolSettingsEngine::GetDeviceStatusFlags(const DeviceRecord& record, int32_t extra,
                                                  int32_t* flags) {
  return unitconf::GetDeviceStatusFlags(record, extra, flags);
}

// Returns 0 in every case; what the caller needs comes back through index.
int ParamtoolSettingsEngine::GetStatusColorIndex(const DeviceRecord& record, int32_t flags,
                                                 int32_t* index) {
  unitconf::GetStatusColorIndex(record, flags, index);
  return 0;
}

}  // namespace unitconf
