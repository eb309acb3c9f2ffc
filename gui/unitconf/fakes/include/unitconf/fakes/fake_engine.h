// Fakes of the engine's seams: the SNMP wrapper and the settings engine. Each notes its
// calls and answers with what the test set; a test may hand in the work a call does (a read
// that fills values) as a function.
#pragma once

#include <functional>

#include "common/device_record.h"
#include "unitconf/engine/settings_engine.h"
#include "unitconf/engine/snmp_wrapper.h"
#include "unitconf/fakes/call_log.h"
#include "unitconf/items/setting_tree.h"

namespace unitconf::fakes {

// Replaces the SNMP wrapper and the settings engine in tests, with no network, program or file
// behind them. Most calls are noted in the fake's own log and answered from public fields that a
// test sets beforehand. Where a fixed answer is not enough, a test puts a function into answer or
// onRead, which then does the work on the bindings or the tree and supplies the result.
class FakeSnmpWrapper : public SnmpWrapper {
 public:
  bool LoadSNMPLibrary() override {
    log.Note("LoadSNMPLibrary");
    // Follows loadSucceeds both ways: a load that is set to fail also clears a flag left true by
    // an earlier one.
    loaded = loadSucceeds;
    return loaded;
  }
  // Not noted in the log, so code may ask as often as it likes without changing the calls a test
  // expects.
  bool IsLoaded() const override { return loaded; }
  void MarkNotLoaded() override {
    log.Note("MarkNotLoaded");
    loaded = false;
  }
  int WinsockStart() override {
    log.Note("WinsockStart");
    return winsockStartResult;
  }
  int WinSNMPStartupMG() override {
    log.Note("WinSNMPStartupMG");
    return startupResult;
  }
  void WinSNMPCleanupMG() override { log.Note("WinSNMPCleanupMG"); }
  void WinsockClose() override { log.Note("WinsockClose"); }
  void FreeSNMPLibrary() override {
    log.Note("FreeSNMPLibrary");
    loaded = false;
  }
  int GetRequest(std::vector<SNMPVarBind>* bindings, const SnmpRequestTarget& target) override {
    return Request("GetRequest", bindings, target);
  }
  int GetNextRequest(std::vector<SNMPVarBind>* bindings,
                     const SnmpRequestTarget& target) override {
    return Request("GetNextRequest", bindings, target);
  }
  int SetRequest(std::vector<SNMPVarBind>* bindings, const SnmpRequestTarget& target) override {
    return Request("SetRequest", bindings, target);
  }

  CallLog log;
  bool loaded = false;
  bool loadSucceeds = true;
  int winsockStartResult = 1;
  int startupResult = 1;
  // Answers a request (fills the bindings); without it every request gets no answer (-1).
  std::function<int(std::vector<SNMPVarBind>*, const SnmpRequestTarget&)> answer;

 private:
  int Request(const char* name, std::vector<SNMPVarBind>* bindings,
              const SnmpRequestTarget& target) {
    // The count is taken before answer runs, so the line shows how many bindings were asked for
    // even if the answer adds or removes some.
    log.Note(name, target.address, target.version, bindings != nullptr ? bindings->size() : 0);
    return answer ? answer(bindings, target) : -1;
  }
};

// Notes the device, the node or item and the flags of a call, but not the text argument of the
// sends. Sends and file calls leave the tree as it is, except for the status an item send may set;
// a read changes it only through onRead.
class FakeSettingsEngine : public SettingsEngine {
 public:
  int ReadDeviceSettings(const std::u16string& device_id, const DeviceRecord& record,
                         InterTreeNode* node, int32_t*, int32_t*, int32_t read_on_request) override {
    log.Note("ReadDeviceSettings", Ascii(device_id), NodeText(node), read_on_request);
    // With onRead set, readResult is ignored. The two output pointers are not written in either
    // case, so a caller sees the values it put there.
    return onRead ? onRead(record, node) : readResult;
  }
  int SendAllSettings(const std::u16string& device_id, const DeviceRecord&, InterTreeNode* node,
                      const std::string&, int32_t checked_only, int32_t closing) override {
    log.Note("SendAllSettings", Ascii(device_id), NodeText(node), checked_only, closing);
    return sendResult;
  }
  int SendItemSettings(const std::u16string& device_id, const DeviceRecord&, int32_t category_id,
                       LeafTreeNode* leaf, const std::string&) override {
    log.Note("SendItemSettings", Ascii(device_id), category_id,
             leaf != nullptr ? leaf->ItemId() : 0);
    // Independent of sendResult, so a test can let the send itself succeed with 0 and still leave
    // a refusal on the item. The start value -100 is below -1 and leaves the leaf's status alone.
    if (leaf != nullptr && itemResultStatus >= -1) leaf->resultStatus = itemResultStatus;
    return sendResult;
  }
  int ReadSettingsFile(const std::vector<DeviceRecord>& records, InterTreeNode*,
                       const std::u16string& path) override {
    log.Note("ReadSettingsFile", records.size(), Ascii(path));
    return fileResult;
  }
  int WriteSettingsFile(const DeviceRecord&, InterTreeNode*, const std::u16string& path,
                        int32_t checked_only) override {
    log.Note("WriteSettingsFile", Ascii(path), checked_only);
    return fileResult;
  }
  std::string MakeCommandFileName() override {
    // Counts up before use, so the names run fake_w1.dat, fake_w2.dat and so on, apart from the
    // count of result files. Only a name is made, no file, and the call is not noted.
    return "fake_w" + std::to_string(++commandFiles) + ".dat";
  }
  std::string MakeResultFileName() override {
    return "fake_r" + std::to_string(++resultFiles) + ".dat";
  }
  int DeleteTempFiles() override {
    log.Note("DeleteTempFiles");
    return 0;
  }
  bool LoadOidDataLibrary() override {
    log.Note("LoadOidDataLibrary");
    return true;
  }
  void FreeOidDataLibraries() override { log.Note("FreeOidDataLibraries"); }
  int GetDeviceStatusFlags(const DeviceRecord& record, int32_t extra, int32_t* flags) override {
    // 1 for a device that answered or 8 for one that did not, plus 16 when extra is not 0. A
    // silent device with extra set gives 8 + 16 = 24.
    if (flags != nullptr) *flags = (record.answered != 0 ? 1 : 8) + (extra != 0 ? 16 : 0);
    return 0;
  }
  int GetStatusColorIndex(const DeviceRecord&, int32_t flags, int32_t* index) override {
    // Bit 8 is tested first and wins over 16: flags 24 give index 1, 17 give 0 and 1 gives 2.
    if (index != nullptr) *index = (flags & 8) != 0 ? 1 : (flags & 16) != 0 ? 0 : 2;
    return 0;
  }

  static std::string NodeText(const InterTreeNode* node) {
    // The namespace has to be written out: inside the class this one-argument NodeText hides the
    // function of the same name that takes the two ids.
    return node == nullptr ? std::string("none") : fakes::NodeText(node->categoryId, node->pageId);
  }

  CallLog log;
  int readResult = 0;
  int sendResult = 0;
  int32_t itemResultStatus = -100;  // the send status an item send leaves (below -1: untouched)
  int fileResult = 0;
  int commandFiles = 0;
  int resultFiles = 0;
  // The work a read does (values into the tree); its result is the read's.
  std::function<int(const DeviceRecord&, InterTreeNode*)> onRead;
};

}  // namespace unitconf::fakes
