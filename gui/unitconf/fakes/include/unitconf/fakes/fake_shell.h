// Fakes of the shell's seams: its services, its document and its main frame. Each notes its
// calls (CallLog) and answers with what the test set.
#pragma once

#include <memory>

#include "unitconf/fakes/call_log.h"
#include "unitconf/items/setting_tree.h"
#include "unitconf/shell/document.h"
#include "unitconf/shell/main_frame.h"
#include "winkit/message_box.h"
#include "unitconf/shell/shell_services.h"

namespace unitconf::fakes {

// Stands in for the password check, the password prompt and the multi-device send. Results are
// plain fields a test sets beforehand; left alone, the check returns 0, the prompt is cancelled
// and the send ends with IDOK.
class FakeShellServices : public ShellServices {
 public:
  int CheckDevicePassword(const std::string& address, int32_t family, const std::string& password,
                          const std::string& device_key) override {
    // The password itself is never noted.
    log.Note("CheckDevicePassword", address, family, device_key, password.empty() ? "empty" : "given");
    return passwordCheckResult;
  }
  int RunPasswordPrompt(ParentWindow*, std::string* password) override {
    log.Note("RunPasswordPrompt");
    // The caller's password is written only when the prompt is set to end with IDOK; with the
    // default IDCANCEL the string keeps what it held.
    if (promptResult == winkit::IDOK && password != nullptr) *password = promptPassword;
    return promptResult;
  }
  int RunMultiDeviceItemSend(const std::vector<std::u16string>& device_keys,
                             const std::vector<DeviceRecord>&, LeafTreeNode* leaf,
                             int32_t category_id, const std::string&) override {
    // The note holds how many devices were addressed, not their keys, and a null leaf counts as
    // item 0.
    log.Note("RunMultiDeviceItemSend", device_keys.size(), category_id,
             leaf != nullptr ? leaf->ItemId() : 0);
    return multiSendResult;
  }
  std::vector<std::u16string> StartedDeviceIds() const override { return startedIds; }

  CallLog log;
  int passwordCheckResult = 0;
  int promptResult = winkit::IDCANCEL;
  std::string promptPassword;
  int multiSendResult = winkit::IDOK;
  std::vector<std::u16string> startedIds;
};

// A document with its own tree root and fields; hints and sends are noted.
class FakeDocument : public ConfiguratorDocument {
 public:
  // `fields_.root` is a plain pointer to the node that `root_` owns, so it is valid for just as
  // long as this document lives.
  FakeDocument() : root_(std::make_unique<InterTreeNode>(kRootCategory, -1, u"", 0)) {
    fields_.root = root_.get();
  }
  DocumentFields& Fields() override { return fields_; }
  void SetCurrentPage(InterTreeNode* node) override {
    // The page is stored before the hint goes out, so whoever handles the hint already finds the
    // new page in the fields.
    fields_.currentPage = node;
    UpdateAllViews(kHintCurrentPage);
  }
  int SendSettings(InterTreeNode* node) override {
    // A null node is noted as 0 and 0, and nothing is sent; the caller gets `sendResult`, which a
    // test sets to drive the branch after a send.
    log.Note("SendSettings", node != nullptr ? node->categoryId : 0,
             node != nullptr ? node->pageId : 0);
    return sendResult;
  }
  void UpdateAllViews(int32_t hint) override {
    // The hint is recorded in the shared log, which shows its order among sends, and in `hints`,
    // which is easier to compare. No view is called, so a test that wants a form to react must
    // pass the hint to its OnUpdate itself.
    log.Note("UpdateAllViews", hint);
    hints.push_back(hint);
  }
  InterTreeNode& Root() { return *root_; }

  CallLog log;
  std::vector<int32_t> hints;
  int sendResult = 0;

 private:
  std::unique_ptr<InterTreeNode> root_;
  DocumentFields fields_;
};

// Requests are noted and nothing else happens: no read starts and no hint follows. A form that
// asked for ReadTab therefore keeps its pending read mode until the test delivers the matching
// hint.
class FakeMainFrame : public MainFrameRequests {
 public:
  void ProgressStart(int32_t low, int32_t high) override { log.Note("ProgressStart", low, high); }
  void ProgressPosition(int32_t position) override { log.Note("ProgressPosition", position); }
  void WorkerEnded() override { log.Note("WorkerEnded"); }
  void ReadTree() override { log.Note("ReadTree"); }
  void ReadTab() override { log.Note("ReadTab"); }
  void ReadPage() override { log.Note("ReadPage"); }
  void ProgressSteps() override { log.Note("ProgressSteps"); }
  void RearmReauthentication() override { log.Note("RearmReauthentication"); }
  void RefreshTabValues() override { log.Note("RefreshTabValues"); }
  void PostClose() override { log.Note("PostClose"); }

  CallLog log;
};

}  // namespace unitconf::fakes
