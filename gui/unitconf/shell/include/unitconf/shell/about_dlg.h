// CAboutDlg (dialog 100): the product's name and version over the About bitmap, with the
// maker's notice, an optional OEM line and three lines of the SNMP library's vendor. Each
// text comes from a value of the product key; the defaults are the installation's settings
// (unitconf.ini [About]) with our own texts built in.
#pragma once

#include <string>
#include <vector>

#include "winkit/dialog_controller.h"

namespace unitconf {

// The configurator's installation settings file (program folder).
inline constexpr char kConfiguratorSettingsFile[] = "unitconf.ini";
inline constexpr char kDefaultSupportSite[] = "https://support.quenmar.example/pelorin";
inline constexpr char kDefaultProductVersion[] = "3.00.0000";

inline constexpr int kAboutBitmap = 180;
inline constexpr int kAboutOemBitmap = 181;

struct AboutState {
  std::u16string okText;
  int bitmap = kAboutBitmap;
  // Painted 18 pixels apart: the product line ("PRO000000001" and the version), the
  // maker's line, the OEM line when it is not empty, then after a gap the vendor's three.
  std::vector<std::u16string> lines;
  size_t vendorLinesFrom = 0;   // index of the first vendor line (the gap goes before it)
};

class CAboutDlg : public winkit::DialogController {
 public:
  std::string Kind() const override { return "unitconf-about"; }
  void OnInitDialog() override;

  AboutState state;
};

}  // namespace unitconf
