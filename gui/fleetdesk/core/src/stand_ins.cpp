#include "fleetdesk/stand_ins.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <fstream>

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
  if (log == nullptr || *log == '\0') return;
  const std::string text = line + "\n";
  const int fd = ::open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  const ssize_t written = ::write(fd, text.data(), text.size());
  (void)written;
  ::close(fd);
}

int CWebUpdate::CheckForUpdate(WebUpdateLaunchInfo* launch) {
  const char* setting = std::getenv("PELORIN_STUB_WEB_UPDATE");
  if (setting == nullptr || *setting == '\0' || launch == nullptr) return 0;
  std::ifstream in(setting);
  if (!in) return 0;
  std::string line;
  while (std::getline(in, line)) {
    const size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    if (key == "url") launch->url = value;
    else if (key == "proxy") launch->use_proxy = std::atoi(value.c_str());
    else if (key == "server") launch->proxy_server = value;
    else if (key == "port") launch->proxy_port = std::atoi(value.c_str());
    else if (key == "user") launch->proxy_user = value;
    else if (key == "password") launch->proxy_password = value;
    else if (key == "short") short_form = value == "1";
  }
  return launch->url.empty() ? 0 : 1;
}

}  // namespace fleetdesk
