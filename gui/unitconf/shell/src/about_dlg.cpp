/*
 * Fills the About box's state with a version line, the maker's notice, an optional OEM notice and
 * the vendor lines, in that order. OnInitDialog tests once whether the product key opens and hands
 * the answer to Notice for each line. The vendor lines stay last because the state records only
 * the index where they start. StateChanged comes after everything is set.
 */
#include "unitconf/shell/about_dlg.h"

#include "platform/folders.h"
#include "platform/profile_ini.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "unitconf/shell/catalog_text.h"
#include "winkit/catalog_text.h"

namespace unitconf {

namespace {

struct NoticeLine {
  const char* valueName;    // in the product key, and the key in unitconf.ini [About]
  const char* builtIn;
};

constexpr NoticeLine kMakerLine = {"About_Maker", "Copyright (C) Quenmar Systems. All rights reserved."};
constexpr NoticeLine kOemLine = {"About_OEM", ""};
constexpr NoticeLine kVendorLines[] = {
    {"About_SNMP1", "SNMP manager library"},
    {"About_SNMP2", "Portions based on the Net-SNMP project"},
    {"About_SNMP3", "Used under the Net-SNMP license"},
};

// The product key's value; without the key or the value, the installation's setting.
std::u16string Notice(bool key_opens, const NoticeLine& line) {
  std::string text;
  // A value that reads successfully counts even when it is empty; the settings file is asked only
  // when the key or the read fails.
  if (key_opens && plat::RegGetString(plat::Hive::LocalMachine, plat::kProductKey, line.valueName,
                                      &text) == plat::kRegOk) {
    return plat::ToUtf16(text);
  }
  return plat::ToUtf16(plat::GetProfileString("About", line.valueName, line.builtIn,
                                              plat::ProgramFolder() + kConfiguratorSettingsFile));
}

}  // namespace

void CAboutDlg::OnInitDialog() {
  const bool key_opens = plat::RegKeyExists(plat::Hive::LocalMachine, plat::kProductKey);
  std::string version = kDefaultProductVersion;
  if (key_opens) {
    std::string stored;
    if (plat::RegGetString(plat::Hive::LocalMachine, plat::kProductKey, "Product Version", &stored) ==
        plat::kRegOk) {
      version = stored;
    }
  }
  state.okText = GetCatalogString("MES000161110");
  state.lines.clear();
  state.lines.push_back(winkit::FormatText(u"%s %s", {GetCatalogString("PRO000000001"), plat::ToUtf16(version)}));
  state.lines.push_back(Notice(key_opens, kMakerLine));
  const std::u16string oem = Notice(key_opens, kOemLine);
  // An empty OEM text, which is also the built-in default, keeps the plain bitmap and adds no
  // line.
  state.bitmap = oem.empty() ? kAboutBitmap : kAboutOemBitmap;
  if (!oem.empty()) state.lines.push_back(oem);
  // Taken before the vendor lines go in: 2 without an OEM line, 3 with one.
  state.vendorLinesFrom = state.lines.size();
  for (const NoticeLine& line : kVendorLines) state.lines.push_back(Notice(key_opens, line));
  StateChanged();
}

}  // namespace unitconf
