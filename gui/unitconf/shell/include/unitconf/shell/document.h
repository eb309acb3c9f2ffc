// Seam: the configurator's document (CunitconfDoc) as the engine, the panes, the form view
// and the feature dialogs see it: its fields, the current page, the send command and the
// update hints it sends to its views. [config-shell] implements it; tests install
// fakes::FakeDocument.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/device_record.h"

namespace unitconf {

class InterTreeNode;
class LeafTreeNode;

// Update hints from the document to its views.
enum UpdateHint : int32_t {
  kHintSetUp = 100,              // new document; the first read starts
  kHintCurrentPage = 101,        // the current page changed
  kHintReadEnded = 103,          // reads are over; buttons enabled
  kHintRecordsRefreshed = 104,   // device records refreshed
  kHintChecksChanged = 105,      // check marks changed by a command
  kHintValuesChanged = 106,      // values changed (a settings file was loaded)
  kHintFirstReadEnded = 107,     // the tree is built; views fill themselves
  kHintWorkerStarts = 108,       // a read starts; buttons disabled
  kHintCurrentDevice = 109,      // another open device became the current one
  kHintCommandEnable = 110,
  kHintStoreSelection = 111,
  kHintWriteControls = 115,      // views write their controls into the tree
  kHintTabTexts = 116,           // tab texts refreshed after a read
  kHintTabReadStarts = 117,      // the item area hides
  kHintTabReadEnded = 118,       // the item area shows again
  kHintRemoveSelected = 119,
};

// The fields of the document that the other subsystems read or write.
struct DocumentFields {
  InterTreeNode* root = nullptr;         // category -1, page -1; owned by the document
  InterTreeNode* currentPage = nullptr;  // may be a category node, or null
  InterTreeNode* currentTab = nullptr;   // the category node of the form view's tab
  std::vector<std::u16string> deviceKeys;  // the open devices' identifiers, opening order
  std::vector<DeviceRecord> records;       // their records, same order
  std::string password;                    // the accepted device password
  int32_t currentDevice = 0;               // index of the device whose settings are shown
  int32_t severalDevices = 0;              // 0 one device, 1 several
  uint8_t closeAfterSend = 0;
  uint8_t sendAll = 0;                     // the frame's Send Settings started the send
  int32_t progressMode = 1;                // handed to the next read
  LeafTreeNode* placeholder = nullptr;     // item shown for a page without items
};

class ConfiguratorDocument {
 public:
  virtual ~ConfiguratorDocument() = default;

  virtual DocumentFields& Fields() = 0;
  // Stores the node as the current page and sends hint 101.
  virtual void SetCurrentPage(InterTreeNode* node) = 0;
  // Sends the pages below the node to the open device(s): 0 nothing to send, busy or sent;
  // 1 declined or re-authentication failed; negative when a one-device send failed.
  virtual int SendSettings(InterTreeNode* node) = 0;
  // Sends an update hint to every view.
  virtual void UpdateAllViews(int32_t hint) = 0;
};

}  // namespace unitconf
