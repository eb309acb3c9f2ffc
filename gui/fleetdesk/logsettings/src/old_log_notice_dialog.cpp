/*
 * Builds the notice's title and labels from the message catalog when it opens and, on OK, lets it
 * close only once a backup, if one is wanted, has a file chosen.
 */
#include "fleetdesk/logsettings/old_log_notice_dialog.h"

#include "winkit/catalog_text.h"
#include "winkit/interaction.h"

namespace fleetdesk {

namespace {

constexpr char kProductName[] = "Pelorin Professional 3";

}  // namespace

void CNoticeDeleteOldLogDlg::OnInitDialog() {
  std::u16string caption = winkit::GetCatalogString("MES010030011");
  // A caption missing from the catalog leaves the product name alone, with no leading dash.
  title = caption.empty() ? winkit::Widen(kProductName)
                          : caption + u" - " + winkit::Widen(kProductName);
  text = winkit::GetCatalogString("MES010030012");
  check_text = winkit::GetCatalogString("MES010030013");
  ok_text = winkit::GetCatalogString("MES000161110");
}

bool CNoticeDeleteOldLogDlg::OnOk() {
  // With backup at 0 no file is asked for, and backup_path stays as it was.
  if (backup == 0) return true;
  winkit::FileDialogRequest request;
  request.save = true;
  request.file_name = "devicelog_backup.csv";
  request.default_extension = "csv";
  request.filter = u"CSV Files (*.csv)|*.csv|";
  request.prompt_overwrite = true;
  std::string path;
  if (!winkit::ChooseFile(request, &path)) return false;  // the notice stays open
  backup_path = path;
  return true;
}

}  // namespace fleetdesk
