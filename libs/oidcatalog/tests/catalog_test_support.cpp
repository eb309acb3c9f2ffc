/*
 * Sets up what the catalog tests run against and feed to the exported functions. An installation
 * object owns both the staged folder and the loaded module, and a failed step leaves the module
 * null for ok() to report. Text for catalog files passes through the CR LF conversion before it is
 * written.
 */
#include "catalog_test_support.h"

#include <unistd.h>

#include <cstdio>

namespace catalog_test {

CatalogInstallation::CatalogInstallation() : installation_(PELORIN_STAGE_DIR) {
  if (installation_.ok()) module_ = plat::LoadLibraryByName("oidcatalog.dll");
}

CatalogInstallation::~CatalogInstallation() {
  // Runs before installation_ is destroyed, since members go after the destructor body.
  if (module_) plat::FreeLibraryModule(module_);
}

std::string CrLf(const std::string& lines) {
  std::string out;
  for (char c : lines) {
    // "a\n" becomes three bytes; input already holding CR LF would gain a second CR.
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

void WriteCatalogFile(const std::string& path, const std::string& lines) {
  unlink(path.c_str());  // never write through a link into the stage
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  std::string text = CrLf(lines);
  std::fwrite(text.data(), 1, text.size(), f);
  std::fclose(f);
}

std::unique_ptr<DeviceRecord> MakeRecord(uint8_t kind, const char* model_name,
                                         const char* description, const char* firmware,
                                         const char* nic_text) {
  auto record = std::make_unique<DeviceRecord>();
  std::memset(record.get(), 0, sizeof(DeviceRecord));
  record->deviceKind = kind;
  std::snprintf(record->modelName, sizeof record->modelName, "%s", model_name);
  std::snprintf(record->descriptionText, sizeof record->descriptionText, "%s", description);
  std::snprintf(record->itemText5018, sizeof record->itemText5018, "%s", firmware);
  std::snprintf(record->nicText, sizeof record->nicText, "%s", nic_text);
  record->itemValue5131 = -1;
  return record;
}

ValueSet::ValueSet(const std::string* texts, int count) {
  for (int i = 0; i < count && i < 8; ++i) {
    texts_[i] = texts[i];
    // The layout points into this object's own arrays, so it must outlive every use of get().
    pointers_[i] = texts_[i].data();
    lengths_[i] = static_cast<int32_t>(texts_[i].size());
  }
  // Stays 8 even for fewer texts; unfilled slots keep a null pointer and length 0.
  layout_.count = 8;
  layout_.bufferSize = 256;
  layout_.lengths = lengths_;
  layout_.values = pointers_;
}

const SnmpValueSet* ValueSet::get() const {
  return reinterpret_cast<const SnmpValueSet*>(&layout_);
}

}  // namespace catalog_test
