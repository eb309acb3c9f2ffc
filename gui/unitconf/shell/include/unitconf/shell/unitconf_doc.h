// CunitconfDoc: the configurator's one document. It holds the working copy of the open
// devices (identifiers and records), the setting tree, one device's front-panel lines and the
// SNMP access data to read them. Every long piece of device work runs in one worker thread
// at a time that the document starts and the main frame polls (PollWorker, PollFirstRead);
// the workers read the front panel, refresh the devices' status through pollstat and then
// build the tree or read values. The document also carries the commands on the tree and the
// devices (check marks, settings files, the current device, closing devices, the home page)
// and the send command.
//
// Views learn of changes through the update hints (AddView); requests to the main frame go
// through the MainFrameRequests seam, boxes through winkit's interaction. The window thread
// leaves the tree, records and flags alone while a worker runs (hint 108 until its end).
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "unitconf/engine/snmp_wrapper.h"
#include "unitconf/items/setting_tree.h"
#include "unitconf/shell/document.h"
#include "unitconf/shell/snmp_access.h"
#include "winkit/lifetime.h"

namespace unitconf {

class CunitconfApp;

inline constexpr char kConsoleTextOid[] = "1.3.6.1.2.1.43.16.5.1.2";
inline constexpr char kConsoleLineCountOid[] = "1.3.6.1.2.1.43.5.1.1.11.1";

// The settings-file dialog's extension, initial name and filter parts.
inline constexpr char kSettingsFileExtension[] = "uxs";
inline constexpr char kSettingsFilePattern[] = "*.uxs";

// Flags set (never cleared) when an unread page lies below the node: page 13 of category 10
// (the user function guard dialogs' page), or any page. A node with items is a page.
void HasUnreadUserFuncGuardPage(const InterTreeNode* node, int32_t* flag);
void HasUnreadPage(const InterTreeNode* node, int32_t* flag);
// Clears the values-read flag of the node and everything below it.
void ClearPageReadFlags(InterTreeNode* node);

// The windows reach it through a winkit::Guarded reference (winkit/lifetime.h).
class CunitconfDoc : public ConfiguratorDocument, public winkit::Lifetime {
 public:
  using View = std::function<void(int32_t hint)>;

  explicit CunitconfDoc(CunitconfApp& app);
  // Waits for a running worker; after a private last check, one more check through the list
  // so that the console's list gets the devices' final state.
  ~CunitconfDoc() override;
  CunitconfDoc(const CunitconfDoc&) = delete;
  CunitconfDoc& operator=(const CunitconfDoc&) = delete;

  // Copies the open devices from the application; one device: the SNMP set-up (failure:
  // "PRO000000100", false) and the picture. Sends hint 100.
  bool OnNewDocument();
  void AddView(View view) { views_.push_back(std::move(view)); }

  // ConfiguratorDocument.
  DocumentFields& Fields() override { return fields_; }
  void SetCurrentPage(InterTreeNode* node) override;
  int SendSettings(InterTreeNode* node) override;
  void UpdateAllViews(int32_t hint) override;

  // One device only: community, network setting, UTF-8 flag, address choice, access modes.
  bool SetupSnmpAccess();
  // The front panel's lines (one device): 0; -1 no answer ("MES000010101"); -2 another
  // failure ("PRO000000100"). Several devices: 0 at once.
  int ReadConsoleText();

  // Worker starters: true when a worker was started; false when one runs or none can start.
  bool StartFirstRead();
  bool StartStatusRefresh();
  bool StartPageRead();
  bool StartCommandRead();
  bool StartFileRead();
  // 1 no worker or it ended well, 0 running, -1 it ended with a failure.
  int PollWorker();
  // false while the first read runs; its failure shows "PRO000100037" and asks to close.
  bool PollFirstRead();
  bool WorkerExists() const { return worker_ != nullptr; }

  // Commands.
  void SelectAllItems(InterTreeNode* node);
  void InvertSelection(InterTreeNode* node);
  void SaveSettingsFile(InterTreeNode* node, const std::u16string& path, int32_t checked_only);
  void LoadSettingsFile(InterTreeNode* node, const std::u16string& path);
  void SetDefaultDevice();
  void DeleteSelectedDevices();
  void RecheckStatus();
  void IsHomePageUnavailable(int32_t* unavailable);
  std::string GetDeviceHomePageUrl();
  // The settings-file dialog's filter ("PRO000100017|*.uxs|PRO000100018|*.*||").
  static std::u16string SettingsFileFilter();

  // Send command.
  bool RunPendingSend();
  int32_t CountSendableItems(InterTreeNode* node, int32_t* counter = nullptr);
  void ResetAfterSend(InterTreeNode* node);
  // Unchecks checked wireless pages (and their items) that follow a checked page of another
  // category; true when one was unchecked.
  bool UncheckMixedWirelessPages(InterTreeNode* node);

  InterTreeNode* Root() { return root_.get(); }

  // The document's fields beyond DocumentFields.
  int32_t useIpx = 0;
  std::u16string pictureFile;
  std::vector<int32_t> selectedDevices;   // rows the multi-device view stored on hint 111
  uint8_t utf8 = 0;
  std::vector<int32_t> accessModes;
  int32_t networkSetting = 3;
  std::string readCommunity;
  uint8_t v3Profile[kSnmpV3PartSize] = {};
  bool hasV3Profile = false;
  int32_t consoleLineCount = 0;
  std::vector<std::string> consoleLines;
  InterTreeNode* pendingSendPage = nullptr;

 private:
  enum class WorkerKind { kFirstRead, kStatusRefresh, kPageRead, kCommandRead, kFileRead };
  bool StartWorker(WorkerKind kind);
  int RunWorker(WorkerKind kind);
  int WorkerHead();
  int ReadCurrentDevice(InterTreeNode* node, int32_t progress_flag);
  int CollectWorker();
  std::u16string CurrentDeviceId() const;
  SnmpRequestTarget ConsoleTarget(int32_t mode, int32_t session) const;
  int WalkConsoleText();
  void ReadConsoleLineCount();
  int32_t HomePageDevice();

  CunitconfApp& app_;
  DocumentFields fields_;
  std::unique_ptr<InterTreeNode> root_;
  std::unique_ptr<LeafTreeNode> placeholder_;
  std::vector<View> views_;
  std::unique_ptr<std::thread> worker_;
  std::atomic<bool> workerEnded_{false};
  std::atomic<int> workerExit_{0};
};

}  // namespace unitconf
