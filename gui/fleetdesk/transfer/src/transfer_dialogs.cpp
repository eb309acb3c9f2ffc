#include "fleetdesk/transfer/transfer_dialogs.h"

#include <dirent.h>
#include <strings.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <pugixml.hpp>
#include <sstream>

#include "fleetdesk/console_helpers.h"
#include "winkit/catalog_text.h"
#include "winkit/interaction.h"
#include "winkit/message_box.h"

namespace fleetdesk {

// ---- Capability query progress ----

CImportExportProgressDlg::CImportExportProgressDlg()
    : token_(std::make_shared<CImportExportProgressDlg*>(this)) {}

CImportExportProgressDlg::~CImportExportProgressDlg() {
  WaitForQueries();
  token_.reset();
}

void CImportExportProgressDlg::WaitForQueries() {
  next_ = devices_.size();   // queries not yet begun are not begun
  for (std::thread& worker : workers_)
    if (worker.joinable()) worker.join();
}

bool CImportExportProgressDlg::AddDevice(ControlImportExportDevice* device) {
  if (started_) return false;
  devices_.push_back(device);
  return true;
}

void CImportExportProgressDlg::OnInitDialog() {
  started_ = true;
  title = winkit::GetCatalogString("MES000250043");
  text = winkit::GetCatalogString(devices_.size() == 1 ? "MES000250043" : "MES000230000");
  cancel_text = winkit::GetCatalogString("MES000161111");
  progress_range = static_cast<int>(devices_.size());
  if (devices_.empty()) {
    EndDialog(winkit::IDOK);
    return;
  }
  std::weak_ptr<CImportExportProgressDlg*> weak = token_;
  const int count = std::min<int>(maxQueries, static_cast<int>(devices_.size()));
  for (int i = 0; i < count; ++i) {
    workers_.emplace_back([this, weak] {
      for (size_t index = next_++; index < devices_.size(); index = next_++) {
        devices_[index]->GetDeviceCapability();
        winkit::PostToWindowThread([weak] {
          if (auto dialog = weak.lock()) (*dialog)->Finished();
        });
      }
    });
  }
}

void CImportExportProgressDlg::Finished() {
  progress_position = ++finished_;
  if (finished_ == static_cast<int>(devices_.size())) EndDialog(winkit::IDOK);
  else StateChanged();
}

// ---- Password ----

void CImportExportPasswordDlg::OnInitDialog() {
  title = winkit::GetCatalogString("MES000140010");
  intro = winkit::GetCatalogString("MES000250003");
  note1 = winkit::GetCatalogString("MES000250004");
  note2 = winkit::GetCatalogString("MES000250005");
  note3 = winkit::GetCatalogString("MES000250011");
  label = winkit::GetCatalogString("MES000240011");
  ok_text = winkit::GetCatalogString("MES000161110");
  cancel_text = winkit::GetCatalogString("MES000161111");
  show_third_note = importMode;
}

bool CImportExportPasswordDlg::OnOk() {
  password = edit.substr(0, kMaxPassword);
  return true;
}

// ---- Import files ----

bool HasTopLevelAttribute(const pugi::xml_document& document, const char* name, const char* value) {
  for (pugi::xml_node node = document.first_child(); node; node = node.next_sibling()) {
    const pugi::xml_attribute attribute = node.attribute(name);
    if (attribute && strcasecmp(attribute.value(), value) == 0) return true;
  }
  return false;
}

int DetectImportFileKind(const std::string& path, int* kind) {
  pugi::xml_document document;
  if (!document.load_file(path.c_str(), pugi::parse_default | pugi::parse_declaration |
                                            pugi::parse_comments))
    return -1;
  for (int dial : {kAddressOneTouch, kAddressSpeed, kAddressGroups}) {
    if (HasTopLevelAttribute(document, "ba:dialkind", KindInfo(dial).dial_kind)) {
      *kind = dial;
      return 0;
    }
  }
  for (int element : {kShortCut, kScanProfile, kCACertificate, kCertificate, kServerPublicKey,
                      kClientKeyPair, kScanFileName, kScreen}) {
    pugi::xpath_variable_set variables;
    variables.add("name", pugi::xpath_type_string)->set(KindInfo(element).sign_element);
    if (!document.select_nodes("//*[name()=$name]", &variables).empty()) {
      *kind = element;
      return 0;
    }
  }
  std::ostringstream serialised;
  document.save(serialised);
  const std::string text = serialised.str();
  for (int k = 0; k < kDataSetKindCount; ++k) {
    if (text.find(DataSetFileName(k)) != std::string::npos) {
      *kind = k;
      return 0;
    }
  }
  return -1;
}

void CImportFileDlg::OnInitDialog() {
  title = winkit::GetCatalogString("MES000250012");
  intro = winkit::GetCatalogString("MES000250013");
  browse_text = winkit::GetCatalogString("MES000000105");
  ok_text = winkit::GetCatalogString("MES000070041");
  cancel_text = winkit::GetCatalogString("MES000070054");
  names.selection = winkit::SelectionMode::kNone;
  ok_enabled = false;
}

int CImportFileDlg::ScanImportFolder(const std::string& folder_path) {
  DIR* dir = opendir(folder_path.c_str());
  if (dir == nullptr) return -1;
  std::vector<ImportFilePathInfo_t> found;
  int result = 0;
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    const std::string extension = name.size() > 3 ? name.substr(name.size() - 3) : name;
    if (strcasecmp(extension.c_str(), "xml") != 0) continue;
    const std::string path = folder_path + "/" + name;
    int kind = -1;
    if (DetectImportFileKind(path, &kind) != 0) continue;
    if (std::any_of(found.begin(), found.end(), [&](const auto& f) { return f.kind == kind; })) {
      result = -2;
      break;
    }
    found.push_back({path, name, kind});
  }
  closedir(dir);
  if (result != 0) return result;
  if (found.empty()) return -3;
  for (const ImportFilePathInfo_t& file : found)
    for (const ImportFilePathInfo_t& earlier : chosenFiles)
      if (file.kind == earlier.kind || strcasecmp(file.name.c_str(), earlier.name.c_str()) == 0)
        return -2;
  chosenFiles.insert(chosenFiles.end(), found.begin(), found.end());
  return 0;
}

void CImportFileDlg::ResetChoice() {
  folder.clear();
  chosenFiles.clear();
  names.items.clear();
  ok_enabled = false;
}

void CImportFileDlg::OnBrowse() {
  winkit::FolderDialogRequest request;
  request.title = winkit::GetCatalogString("MES000250001");
  request.folder = GetMyDocumentsFolder();
  std::string chosen;
  if (!winkit::ChooseFolder(request, &chosen)) return;
  const int result = ScanImportFolder(chosen);
  if (result == 0) {
    folder = winkit::Widen(chosen);
    names.items.clear();
    for (const ImportFilePathInfo_t& file : chosenFiles) names.AddItem({winkit::Widen(file.name)});
    names.SortItems([](const winkit::ListItem& a, const winkit::ListItem& b) { return a.texts[0] < b.texts[0]; });
    ok_enabled = true;
  } else {
    ResetChoice();
    winkit::ShowCatalogMessage(result == -2 ? "MES000250022" : "MES000250021", winkit::MB_OK);
  }
  StateChanged();
}

}  // namespace fleetdesk
