// A library of the installation loaded by name, the way the programs load it, and its exports
// bound by type. A library or export that is missing is a test failure naming it; the bound
// function is then null.
#pragma once

#include <gtest/gtest.h>

#include "platform/library.h"

namespace testsupport {

inline void* LoadLibraryForTest(const char* name) {
  void* module = plat::LoadLibraryByName(name);
  EXPECT_NE(module, nullptr) << name << ": " << plat::LastLibraryError();
  return module;
}

template <class F>
F BindExport(void* module, const char* name) {
  auto f = reinterpret_cast<F>(module != nullptr ? plat::GetLibraryExport(module, name) : nullptr);
  EXPECT_NE(f, nullptr) << name;
  return f;
}

}  // namespace testsupport
