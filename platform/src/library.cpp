// Shared libraries by name, always from the program folder.
#include "platform/library.h"

#include <dlfcn.h>

#include <mutex>

#if defined(__SANITIZE_THREAD__)
#include <sanitizer/tsan_interface.h>
#endif

#include "internal.h"
#include "platform/folders.h"

namespace plat {

namespace {
// A plain buffer: a thread-local object with a destructor would pin every library that
// loads another one in memory until its thread ends.
thread_local char t_last_error[256];

void SetLastError(const std::string& text) {
  size_t n = text.copy(t_last_error, sizeof t_last_error - 1);
  t_last_error[n] = '\0';
}

// The loader runs the constructors and destructors of a library under its own lock, so a
// library that one thread frees and another loads again (landing at the same address, its
// constructors writing the same globals) is ordered. ThreadSanitizer does not see that lock.
// So loads and frees through this code also hold a process-local lock of their own
// (recursive: a constructor may load another library; constant-initialized and never
// destroyed, so a late load at exit still finds it), and tell ThreadSanitizer of the order on
// the loader's own entry point, the one address that every library's copy of this code
// shares.
std::recursive_mutex g_loader_lock;

class LoaderOrder {
 public:
  LoaderOrder() : hold_(g_loader_lock) {
#if defined(__SANITIZE_THREAD__)
    __tsan_acquire(reinterpret_cast<void*>(&dlopen));
#endif
  }
  ~LoaderOrder() {
#if defined(__SANITIZE_THREAD__)
    __tsan_release(reinterpret_cast<void*>(&dlopen));
#endif
  }
  LoaderOrder(const LoaderOrder&) = delete;
  LoaderOrder& operator=(const LoaderOrder&) = delete;

 private:
  std::lock_guard<std::recursive_mutex> hold_;
};
}

std::string ResolveLibrary(const std::string& name) {
  if (name.empty()) return {};
  std::string path = NativePath(name);
  if (path[0] == '/' && detail::EndsWithNoCase(path, ".so")) return path;
  while (path.rfind("./", 0) == 0) path = path.substr(2);
  for (const char* suffix : {".dll", ".so"}) {
    if (detail::EndsWithNoCase(path, suffix)) {
      path.resize(path.size() - std::char_traits<char>::length(suffix));
      break;
    }
  }
  if (path.empty() || path.back() == '/') return {};
  if (path[0] == '/') return path + ".so";
  return ProgramFolder() + path + ".so";
}

void* LoadLibraryByName(const std::string& name) {
  std::string path = ResolveLibrary(name);
  if (path.empty()) {
    SetLastError("no library name");
    return nullptr;
  }
  void* module = nullptr;
  {
    LoaderOrder order;
    module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  }
  if (module == nullptr) {
    const char* why = dlerror();
    SetLastError(why ? why : "cannot load " + path);
  }
  return module;
}

void* GetLibraryExport(void* module, const char* name) {
  if (module == nullptr || name == nullptr || *name == '\0') return nullptr;
  return dlsym(module, name);
}

int FreeLibraryModule(void* module) {
  if (module == nullptr) return -1;
  LoaderOrder order;
  return dlclose(module) == 0 ? 0 : -1;
}

std::string LastLibraryError() { return t_last_error; }

bool BindExports(void* module, const char* const* names, void** slots, size_t count) {
  if (slots == nullptr || (count && names == nullptr)) return false;
  for (size_t i = 0; i < count; ++i) {
    slots[i] = GetLibraryExport(module, names[i]);
    if (slots[i] == nullptr) {
      for (size_t j = 0; j < count; ++j) slots[j] = nullptr;
      SetLastError(std::string("missing export ") + (names[i] ? names[i] : "(null)"));
      return false;
    }
  }
  return true;
}

}  // namespace plat
