/*
 * Holds the logic of a notice dialog about old logs, which fills its texts from the catalog and
 * asks for a backup file, and a recorder that appends call lines to a log named by the
 * environment.
 */
#include "fleetdesk/stand_ins.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "winkit/catalog_text.h"
#include "winkit/interaction.h"

namespace fleetdesk {

namespace {

constexpr char kProductName[] = "Pelorin Professional 3";

}  // namespace

void CNoticeDeleteOldLogDlg::OnInitDialog() {
  std::u16string caption = winkit::GetCatalogString("MES010030011");
  title = caption.empty() ? winkit::Widen(kProductName)
                          : caption + u" - " + winkit::Widen(kProductName);
  text = winkit::GetCatalogString("MES010030012");
  check_text = winkit::GetCatalogString("MES010030013");
  ok_text = winkit::GetCatalogString("MES000161110");
}

// Returning true lets the dialog close. Without a backup that happens at once; otherwise
// backup_path is set only after a file was chosen.
bool CNoticeDeleteOldLogDlg::OnOk() {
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

void RecordStandInCall(const std::string& line) {
  const char* log = std::getenv("PELORIN_STUB_LOG");
  // An unset or empty variable turns recording off.
  if (log == nullptr || *log == '\0') return;
  const std::string text = line + "\n";
  // O_APPEND puts each write at the current end, and line and newline go out in one write, so
  // several processes can share the log.
  const int fd = ::open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  const ssize_t written = ::write(fd, text.data(), text.size());
  (void)written;
  ::close(fd);
}

}  // namespace fleetdesk
