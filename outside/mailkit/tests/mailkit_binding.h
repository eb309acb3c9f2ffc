// mailkit.so as its callers reach it: "./mailkit.dll" loaded by name from the program folder
// (here the stage) and every export bound by name.
#pragma once

#include "mailkit/mailkit.h"
#include "platform/library.h"

#include <cstdlib>
#include <string>

// Loads the library in the constructor, binds its exports to typed pointers and frees it in the
// destructor. One macro list produces the pointer members, the names to look up and the order in
// which slots are taken, so the three cannot drift apart. Test ok() before calling through a
// pointer: after a failed load or bind they are all still null.
#define MAILKIT_EXPORTS(X)                                                                  \
  X(WinsockStart) X(WinsockClose) X(CheckMailServer) X(CheckMailServerEx) X(SendMailEx)     \
  X(SendAttachedMail) X(OpenSMTPConnection) X(SendMailSingle) X(CloseSMTPConnection)

struct MailkitBinding {
#define DECLARE_POINTER(name) Mailkit##name##Fn name = nullptr;
  MAILKIT_EXPORTS(DECLARE_POINTER)
#undef DECLARE_POINTER

  MailkitBinding() {
    // Must come before the load, which looks for the library in this folder.
    setenv("PELORIN_PROGRAM_DIR", PELORIN_STAGE_DIR, 1);
    module_ = plat::LoadLibraryByName("./mailkit.dll");
    static const char* const kNames[] = {
#define NAME_OF(name) #name,
        MAILKIT_EXPORTS(NAME_OF)
#undef NAME_OF
    };
    void* slots[sizeof kNames / sizeof kNames[0]] = {};
    bound_ = module_ != nullptr &&
             plat::BindExports(module_, kNames, slots, sizeof kNames / sizeof kNames[0]);
    if (!bound_) return;
    std::size_t slot = 0;
#define TAKE_SLOT(name) name = reinterpret_cast<Mailkit##name##Fn>(slots[slot++]);
    MAILKIT_EXPORTS(TAKE_SLOT)
#undef TAKE_SLOT
  }
  // Also frees a module that loaded but failed to bind.
  ~MailkitBinding() {
    if (module_ != nullptr) plat::FreeLibraryModule(module_);
  }
  // A copy would free the same module twice.
  MailkitBinding(const MailkitBinding&) = delete;
  MailkitBinding& operator=(const MailkitBinding&) = delete;

  bool ok() const { return bound_; }

 private:
  void* module_ = nullptr;
  bool bound_ = false;
};
