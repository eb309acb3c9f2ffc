// Exports that compose mail texts from the templates for callers that show or test them.
#include "alertcore/alertcore_api.h"
#include "export_frame.h"
#include "mail_template.h"
#include "registry_settings.h"

using namespace alertcore;

namespace {

// Any non-zero result of the template becomes kFailed, and out is then left unwritten. size must
// be positive, because a negative one would turn into a huge size_t; both callers check that
// first.
int32_t ExpandInto(int32_t size, char* out, const std::string& text, int result) {
  if (result != 0) return kFailed;
  CopyOut(out, static_cast<size_t>(size), text);
  return 0;
}

}  // namespace

// The libraries are bound for this one call and released when it returns; the expansion uses only
// the device list entry points. size limits both the expansion and the copy to out.
ALERTCORE_API int32_t Get_SubjectMessage(int32_t template_id, int32_t language, const char* message_id,
                                         const char* device_key, int32_t size, char* out) {
  return Guarded([&] {
    if (out == nullptr || size <= 0) return kFailed;
    const LibraryBindings libraries;
    const MailTemplate mail_template(template_id, true, message_id, ReadAddTitleSerial());
    std::string text;
    const int result = mail_template.ExpandSubject(libraries.list, language, device_key,
                                                   static_cast<size_t>(size), &text);
    return ExpandInto(size, out, text, result);
  });
}

// Lines count from 0, as ComposeMail numbers them, up to one less than the count from
// Get_NumOfLinesInMailBody. Ask for that count with the same template_id, url_flag and message_id,
// since the template is built from them.
ALERTCORE_API int32_t Get_BodyMessage1Line(int32_t template_id, int32_t line, int32_t language,
                                           char url_flag, const char* message_id,
                                           const char* device_key, int32_t size, char* out) {
  return Guarded([&] {
    if (out == nullptr || size <= 0) return kFailed;
    const LibraryBindings libraries;
    const MailTemplate mail_template(template_id, url_flag != 0, message_id, ReadAddTitleSerial());
    std::string text;
    const int result = mail_template.ExpandBodyLine(libraries.list, line, language, device_key,
                                                    static_cast<size_t>(size), &text);
    return ExpandInto(size, out, text, result);
  });
}

ALERTCORE_API int32_t Get_NumOfLinesInMailBody(int32_t template_id, char url_flag, const char* message_id,
                                               int32_t* count) {
  return Guarded([&] {
    if (count == nullptr) return kFailed;
    // Counting expands no text, so no libraries are bound and the title serial setting is not
    // read.
    const MailTemplate mail_template(template_id, url_flag != 0, message_id, false);
    return static_cast<int32_t>(mail_template.LineCount(count));
  });
}
