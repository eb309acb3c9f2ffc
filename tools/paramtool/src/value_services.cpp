/*
 * Looks up each conversion helper by its export name in one of three loaded modules and stores it
 * in the table that value conversion calls through.
 */
#include "value_services.h"

#include "platform/library.h"

namespace paramtool {
namespace {

// Writes the slot in both cases, so a null module clears an earlier pointer. The cast checks
// nothing: Fn must match the export's real signature.
template <class Fn>
void Bind(void* module, const char* name, Fn* slot) {
  *slot = module ? reinterpret_cast<Fn>(plat::GetLibraryExport(module, name)) : nullptr;
}

}  // namespace

void BindValueServices(void* textconv, void* prefstore, void* rosterlib, ValueServices* out) {
  Bind(textconv, "Inet_PtoN6", &out->Inet_PtoN6);
  Bind(textconv, "Inet_NtoP6", &out->Inet_NtoP6);
  Bind(textconv, "Check_IPv6Address", &out->Check_IPv6Address);
  Bind(textconv, "MakeUTF8String", &out->MakeUTF8String);
  Bind(textconv, "UTF8ToUnicode", &out->UTF8ToUnicode);
  Bind(textconv, "UTF8ToAnsi", &out->UTF8ToAnsi);
  Bind(prefstore, "Make_EncryptedPassword", &out->Make_EncryptedPassword);
  Bind(prefstore, "Make_ZWQR", &out->Make_ZWQR);
  Bind(rosterlib, "Convert_Character", &out->Convert_Character);
  Bind(rosterlib, "Invert_Character", &out->Invert_Character);
}

}  // namespace paramtool
