// The device views above the settings: toolkit-free halves of CunitconfMultiView (several
// devices as a table whose status column takes the device's status colour, with a context
// menu), CunitconfView (one device: a coloured status bar and six aligned information lines)
// and CunitconfPrtPicFormView (one device: picture, model name and the front-panel box).
// Each reacts to the document's update hints through OnUpdate; the Qt views show the state.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/device_record.h"
#include "winkit/lifetime.h"
#include "winkit/list_state.h"

namespace unitconf {

class CunitconfDoc;

// Command ids of the device views' enabling and context menu.
inline constexpr int kCmdDeleteDevice = 32781;
inline constexpr int kCmdSetDefault = 32782;
inline constexpr int kCmdHomePage = 32785;
// Icons of the device table: the current device, the others.
inline constexpr int kCurrentDeviceIcon = 150;
inline constexpr int kOtherDeviceIcon = 151;

// The colour (red + green * 256 + blue * 65536) of a device's state: the engine's status
// flags, its colour index, then the profile's row colour; white without an engine.
uint32_t DeviceStatusColour(const DeviceRecord& record);
// The status text of a record: its own when it answered, else "MES000010101".
std::u16string DeviceStatusText(const DeviceRecord& record);
// A text field of a record (8-bit text up to its first NUL).
std::u16string RecordText(const char* field, size_t size);
#define UNITCONF_RECORD_TEXT(record, field) ::unitconf::RecordText((record).field, sizeof (record).field)

struct MultiViewState {
  winkit::ListState devices;            // list 1056: report, full-row selection
  std::vector<uint32_t> statusColours;  // per row, for the status column
  size_t statusColumn = 3;              // 3 with the IPX column, 2 without
};

// Its window may outlive it (winkit/lifetime.h).
class CunitconfMultiView : public winkit::Lifetime {
 public:
  CunitconfMultiView(CunitconfDoc& doc, bool newer_windows);

  // Initial update: the columns, then the rows.
  void OnInitialUpdate();
  // Hints 104 and 107 fill the rows again, 111 stores the selection, 119 removes the rows.
  void OnUpdate(int32_t hint);
  void FillDeviceList();
  void StoreSelection();
  void RemoveSelectedRows();
  // Hint 110 for a command: Delete Device with at least one but not every row selected, Set
  // to Default with exactly one. false for any other command (not decided here).
  bool CommandEnabled(int command, bool* enabled) const;
  // The context menu's items (command, text) when at least one row is selected, else empty.
  std::vector<std::pair<int, std::u16string>> ContextMenu() const;

  MultiViewState state;

 private:
  CunitconfDoc& doc_;
  const bool newerWindows_;
};

struct DeviceInfoState {
  std::u16string statusText;     // status bar 1055
  uint32_t statusColour = 0xFFFFFF;
  std::u16string info;           // edit 1053: each line preceded by "\r\n"
  std::u16string frameTitle;     // the main frame's title after an update; empty before
};

class CunitconfView {
 public:
  // Pixel width of a text in the view's font (the Qt view measures; tests count characters).
  using Measure = std::function<int(const std::u16string&)>;
  CunitconfView(CunitconfDoc& doc, bool newer_windows, Measure measure);

  // Hints 100, 104 and 107 update the device information.
  void OnUpdate(int32_t hint);
  void UpdateDeviceInfo();
  // Hint 110: this view disables Delete Device and Set to Default.
  bool CommandEnabled(int command, bool* enabled) const;

  DeviceInfoState state;

 private:
  std::vector<std::u16string> AlignedLabels(const std::vector<std::u16string>& labels) const;
  CunitconfDoc& doc_;
  const bool newerWindows_;
  Measure measure_;
};

struct PictureViewState {
  std::u16string panelText;      // every console line followed by a line feed
  int32_t panelLines = 0;
  bool panelVisible = false;     // panel 1060, hidden without lines
  std::u16string pictureFile;    // drawn at its natural size; nothing when it does not load
  std::u16string modelName;      // bold, below the picture
};

class CunitconfPrtPicFormView {
 public:
  explicit CunitconfPrtPicFormView(CunitconfDoc& doc) : doc_(doc) {}
  void OnInitialUpdate() { UpdatePanel(); }
  // Hints 104 and 107.
  void OnUpdate(int32_t hint);
  void UpdatePanel();

  PictureViewState state;

 private:
  CunitconfDoc& doc_;
};

}  // namespace unitconf
