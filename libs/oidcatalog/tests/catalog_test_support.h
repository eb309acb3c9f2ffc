// A private installation with the staged catalog data and the catalog library loaded from
// it, plus small builders for the records and files the tests feed the catalog.
#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "common/device_record.h"
#include "oidcatalog/oidcatalog_exports.h"
#include "platform/library.h"
#include "platform/test_installation.h"

namespace catalog_test {

class CatalogInstallation {
 public:
  CatalogInstallation();
  ~CatalogInstallation();

  bool ok() const { return installation_.ok() && module_ != nullptr; }
  const std::string& folder() const { return installation_.folder(); }
  void* module() const { return module_; }

  template <class Fn>
  Fn Export(const char* name) const {
    return reinterpret_cast<Fn>(plat::GetLibraryExport(module_, name));
  }

 private:
  plat::TestInstallation installation_;
  void* module_ = nullptr;
};

// Writes a catalog file as a new file (CR LF line ends; lines given with '\n').
void WriteCatalogFile(const std::string& path, const std::string& lines);
// Lines of text with '\n' turned into CR LF.
std::string CrLf(const std::string& lines);

// A device record with the identity fields the catalog reads.
std::unique_ptr<DeviceRecord> MakeRecord(uint8_t kind, const char* model_name,
                                         const char* description = "",
                                         const char* firmware = "", const char* nic_text = "");

// The answers of one poll carrying identity texts in values 0..4.
class ValueSet {
 public:
  explicit ValueSet(const std::string* texts, int count);
  const SnmpValueSet* get() const;

 private:
  struct Layout {
    int32_t count;
    int32_t bufferSize;
    int32_t* lengths;
    uint8_t* errors;
    uint8_t* kinds;
    int32_t* itemIds;
    char** values;
  } layout_{};
  std::string texts_[8];
  char* pointers_[8] = {};
  int32_t lengths_[8] = {};
};

}  // namespace catalog_test
