// A test installation that the product key points at: its folder is "Install Dir", as the
// installer writes it, and its user folder exists, so the libraries find their files there.
#pragma once

#include <sys/stat.h>

#include <string>

#include "platform/registry.h"
#include "platform/test_installation.h"

namespace testsupport {

class ProductInstallation {
 public:
  ProductInstallation() {
    if (!install_.ok()) return;
    std::string folder = install_.folder();
    folder.pop_back();
    ok_ = plat::RegSetString(plat::Hive::LocalMachine, plat::kProductKey, "Install Dir", folder) ==
          plat::kRegOk;
    ::mkdir(install_.UserFolder().c_str(), 0777);
  }
  bool ok() const { return ok_; }
  const std::string& folder() const { return install_.folder(); }
  std::string UserFolder() const { return install_.UserFolder(); }
  // A path in the installation's folder.
  std::string Path(const std::string& name) const { return install_.folder() + name; }

 private:
  plat::TestInstallation install_;
  bool ok_ = false;
};

}  // namespace testsupport
