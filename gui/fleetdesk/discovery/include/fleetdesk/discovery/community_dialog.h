// CSetCommunityNameDlg (dialog 275): the read and the write community of SNMPv1/v2c access,
// saved in the community file of the user folder on OK. It opens with the file's names, or
// with the installation's default communities when the file gives none.
#pragma once

#include <string>

#include "fleetdesk/discovery/control_states.h"
#include "winkit/dialog_controller.h"

namespace fleetdesk {

enum CommunityControl {
  kWriteCommunityLabel = 2358,
  kReadCommunityLabel = 2359,
  kReadCommunity = 2360,
  kWriteCommunity = 2361,
};

class CSetCommunityNameDlg : public winkit::DialogController {
 public:
  static constexpr size_t kMaxCommunityCharacters = 32;

  std::string Kind() const override { return "community-names"; }
  void OnInitDialog() override;
  // Checks both names and writes the file; false keeps the dialog open (a name too long or
  // with characters outside 0x20..0x7E, or a file that could not be written).
  bool OnOk() override;

  ControlStates controls;
  std::u16string read_community;
  std::u16string write_community;
};

}  // namespace fleetdesk
