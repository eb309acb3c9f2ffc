// Exports that hand settings objects and administrators to callers that walk them
// themselves. Handles are checked against the objects this library handed out, so a stale or
// foreign handle is refused instead of being used.
#include <algorithm>
#include <memory>
#include <mutex>
#include <set>

#include "alertcore/alertcore_api.h"
#include "export_frame.h"

using namespace alertcore;

namespace {

// Buffer size assumed when a caller passes -1.
constexpr int32_t kDefaultStringSize = 1024;

// Records which objects are in callers' hands, without owning them: the New exports add a pointer
// and the Free exports take it out before deleting. The lock guards the two sets, not the objects
// they point to.
class HandleRegistry {
 public:
  void AddSettings(NotificationSettings* s) {
    std::lock_guard<std::mutex> hold(lock_);
    settings_.insert(s);
  }
  void AddAdmin(NotificationAdmin* a) {
    std::lock_guard<std::mutex> hold(lock_);
    admins_.insert(a);
  }
  bool TakeSettings(NotificationSettings* s) {
    std::lock_guard<std::mutex> hold(lock_);
    // Test and removal are one step under the lock, so of two calls that free the same handle only
    // one gets true and deletes.
    return settings_.erase(s) == 1;
  }
  bool TakeAdmin(NotificationAdmin* a) {
    std::lock_guard<std::mutex> hold(lock_);
    return admins_.erase(a) == 1;
  }
  bool IsSettings(NotificationSettings* s) {
    std::lock_guard<std::mutex> hold(lock_);
    return settings_.count(s) == 1;
  }
  // An administrator made by New_Admin_Object, or one of a live settings object.
  bool IsAdmin(NotificationAdmin* a) {
    std::lock_guard<std::mutex> hold(lock_);
    if (admins_.count(a) == 1) return true;
    // Administrators of a settings object are not registered themselves but found through it, so
    // their handles stop being accepted once that object is freed. Only addresses are compared;
    // the handle itself is not dereferenced.
    for (NotificationSettings* s : settings_)
      for (const auto& owned : s->admins())
        if (owned.get() == a) return true;
    return false;
  }

 private:
  std::mutex lock_;
  std::set<NotificationSettings*> settings_;
  std::set<NotificationAdmin*> admins_;
};

HandleRegistry& Handles() {
  static HandleRegistry registry;
  return registry;
}

// Every export that reads an administrator goes through here; null and unknown handles both give
// null.
NotificationAdmin* AdminOf(AlertAdminHandle handle) {
  auto* admin = static_cast<NotificationAdmin*>(handle);
  return (admin != nullptr && Handles().IsAdmin(admin)) ? admin : nullptr;
}

}  // namespace

// The object is handed out even when loading fails. The caller gets the load result along with a
// handle, and has to free that handle in either case.
ALERTCORE_API int32_t New_AdminList_Object(AlertSettingsHandle* settings, int32_t* count) {
  return Guarded([&]() -> int32_t {
    if (settings == nullptr) return kFailed;
    *settings = nullptr;
    auto object = std::make_unique<NotificationSettings>();
    int loaded;
    {
      FilesLock lock;
      loaded = object->Load();
    }
    if (count != nullptr) *count = static_cast<int32_t>(object->admins().size());
    // Registered while the unique_ptr still owns the object: if the insertion throws, the object
    // is destroyed and the caller's handle stays null.
    Handles().AddSettings(object.get());
    *settings = object.release();
    return loaded;
  });
}

ALERTCORE_API int32_t Free_AdminList_Object(AlertSettingsHandle settings) {
  return Guarded([&]() -> int32_t {
    auto* object = static_cast<NotificationSettings*>(settings);
    if (object == nullptr) return 0;
    // Unregistering comes before the delete, so no lookup can walk into a destroyed object's
    // administrators.
    if (!Handles().TakeSettings(object)) return kFailed;
    delete object;
    return 0;
  });
}

ALERTCORE_API int32_t Get_AdminObject(AlertSettingsHandle settings, int32_t index, AlertAdminHandle* admin) {
  return Guarded([&]() -> int32_t {
    auto* object = static_cast<NotificationSettings*>(settings);
    if (object == nullptr || !Handles().IsSettings(object)) return kFailed;
    if (admin != nullptr) *admin = object->Admin(index);
    return 0;
  });
}

ALERTCORE_API int32_t New_Admin_Object(AlertAdminHandle* admin) {
  return Guarded([&]() -> int32_t {
    if (admin == nullptr) return kFailed;
    auto object = std::make_unique<NotificationAdmin>();
    Handles().AddAdmin(object.get());
    *admin = object.release();
    return 0;
  });
}

ALERTCORE_API int32_t Free_Admin_Object(AlertAdminHandle admin) {
  return Guarded([&]() -> int32_t {
    auto* object = static_cast<NotificationAdmin*>(admin);
    if (object == nullptr) return 0;
    // Only objects from New_Admin_Object can be taken. An administrator obtained through
    // Get_AdminObject belongs to its settings object, and freeing it here fails.
    if (!Handles().TakeAdmin(object)) return kFailed;
    delete object;
    return 0;
  });
}

ALERTCORE_API int32_t Get_Admin_GetIgnoreErrorsString(AlertAdminHandle admin, char* out, int32_t size) {
  return Guarded([&]() -> int32_t {
    const NotificationAdmin* a = AdminOf(admin);
    if (a == nullptr) return kFailed;
    // With -1 the caller's buffer must hold 1024 bytes. Other negative sizes become 0, for which
    // CopyOut writes nothing and the call still returns 0.
    const size_t room = static_cast<size_t>(size == -1 ? kDefaultStringSize : std::max(size, 0));
    CopyOut(out, room, JoinPatterns(a->ignoredErrors, room));
    return 0;
  });
}

ALERTCORE_API int32_t Get_Admin_GetIgnoreErrorsStringSize(AlertAdminHandle admin, int32_t* size) {
  return Guarded([&]() -> int32_t {
    const NotificationAdmin* a = AdminOf(admin);
    if (a == nullptr || size == nullptr) return kFailed;
    int32_t total = 0;
    // One byte is added per pattern: patterns of 3 and 5 characters give 4 + 6 = 10, and an empty
    // list gives 0.
    for (const std::string& pattern : a->ignoredErrors) total += static_cast<int32_t>(pattern.size()) + 1;
    *size = total;
    return 0;
  });
}

ALERTCORE_API int32_t Get_Admin_WaitTime(AlertAdminHandle admin, int32_t kind, int32_t* minutes) {
  return Guarded([&]() -> int32_t {
    const NotificationAdmin* a = AdminOf(admin);
    if (a == nullptr || minutes == nullptr) return kFailed;
    *minutes = (kind >= 1 && kind <= kKindCount) ? a->kinds[kind].waitMinutes : 0;
    return 0;
  });
}

ALERTCORE_API int32_t Get_Admin_WholeInfo(AlertAdminHandle admin, const char** name,
                                          const char** mail_address, char* send_mail_mode) {
  return Guarded([&]() -> int32_t {
    const NotificationAdmin* a = AdminOf(admin);
    if (a == nullptr) return kFailed;
    // The caller receives pointers into the administrator, not copies: they must not be freed, and
    // they end with the administrator or a change to the text.
    if (name != nullptr) *name = a->name.c_str();
    if (mail_address != nullptr) *mail_address = a->mailAddress.c_str();
    if (send_mail_mode != nullptr) *send_mail_mode = a->sendMailMode ? 1 : 0;
    return 0;
  });
}
