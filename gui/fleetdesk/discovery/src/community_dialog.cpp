/*
 * Lets the user set the SNMP read and write community names. OnInitDialog fills both fields, and
 * OnOk takes them through length check, UTF-8 conversion and name check before it writes the
 * community file. A failure at one of these steps shows a message and returns false, with nothing
 * written unless the write itself was reached.
 */
#include "fleetdesk/discovery/community_dialog.h"

#include "platform/text.h"
#include "snmp_binding/community_names.h"
#include "winkit/catalog_text.h"
#include "winkit/message_box.h"

namespace fleetdesk {

namespace {

constexpr winkit::DialogText kTexts[] = {
    {0, "MES000080000"},
    {winkit::IDOK, "MES000161110"},
    {winkit::IDCANCEL, "MES000161111"},
    {kReadCommunityLabel, "MES000080082"},
    {kWriteCommunityLabel, "MES000080083"},
};

// Only an answer of 1 counts as a name; otherwise the field starts empty.
std::u16string Installed(int (*get_default)(size_t, char*)) {
  char name[kCommunityBufferSize] = {};
  return get_default(sizeof name, name) == 1 ? plat::ToUtf16(name, plat::kCpUtf8) : std::u16string();
}

}  // namespace

void CSetCommunityNameDlg::OnInitDialog() {
  winkit::SetDialogTexts(controls, kTexts);
  // The installation's defaults, the same that every program falls back on, unless the
  // community file gives two valid names.
  read_community = Installed(Get_DefaultReadCommunity);
  write_community = Installed(Get_DefaultWriteCommunity);
  char file_read[kCommunityBufferSize] = {};
  char file_write[kCommunityBufferSize] = {};
  if (Read_CommunityFile(file_read, sizeof file_read, file_write, sizeof file_write)) {
    read_community = plat::ToUtf16(file_read, plat::kCpUtf8);
    write_community = plat::ToUtf16(file_write, plat::kCpUtf8);
  }
  StateChanged();
}

bool CSetCommunityNameDlg::OnOk() {
  // The length is tested first, in UTF-16 units, so that this mistake gets a message naming the
  // limit instead of the general one below.
  if (read_community.size() > kMaxCommunityCharacters || write_community.size() > kMaxCommunityCharacters) {
    const std::u16string text =
        winkit::GetCatalogString("PRO000000108") + u" " +
        winkit::FormatText(winkit::GetCatalogString("PRO000000109"),
                           {0, static_cast<int>(kMaxCommunityCharacters)});
    winkit::ShowTextMessage(text, winkit::MB_OK | winkit::MB_ICONWARNING, "PRO000000108");
    return false;
  }
  const std::string read_utf8 = plat::FromUtf16(read_community, plat::kCpUtf8);
  const std::string write_utf8 = plat::FromUtf16(write_community, plat::kCpUtf8);
  char read_checked[kCommunityBufferSize] = {};
  char write_checked[kCommunityBufferSize] = {};
  // Both names must pass before the file is touched, so one bad name cannot leave a half-changed
  // pair. What gets stored is the text the check puts into the two buffers, not the raw input.
  if (Check_CommunityName(read_utf8.c_str(), sizeof read_checked, read_checked) != 1 ||
      Check_CommunityName(write_utf8.c_str(), sizeof write_checked, write_checked) != 1) {
    winkit::ShowCatalogMessage("PRO000100025", winkit::MB_OK | winkit::MB_ICONWARNING);
    return false;
  }
  if (!Write_CommunityFile(read_checked, write_checked)) {
    winkit::ShowCatalogMessage("PRO000080112", winkit::MB_OK | winkit::MB_ICONERROR);
    return false;
  }
  return true;
}

}  // namespace fleetdesk
