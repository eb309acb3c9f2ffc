/*
 * Formats single read results and appends them to the context's file, with the code passing
 * through CodeAsWritten on the way.
 */
#include "result_lines.h"

#include "parameter_line.h"
#include "value_conversion.h"

namespace paramtool {

std::string WirelessAdjusted(const EngineContext& context, int32_t item_id, std::string text) {
  // The whole text is compared, so "12" becomes "3" while "120" stays as it is.
  if (context.state == 2 && (item_id == 428 || item_id == 509 || item_id == 2001) &&
      text == "12") {
    return "3";
  }
  return text;
}

void WriteResultLine(EngineContext& context, int32_t item_id, int code, const std::string& index,
                     const std::string& value) {
  context.file->Append(
      FormatParameterLine(item_id, CodeAsWritten(code, context.professional), index, value));
}

void WriteEmptyAnswerLine(EngineContext& context, int32_t item_id, int32_t kind) {
  // A zeroed entry still goes through FormatAnswer because the text depends on the kind: a MAC
  // address gives six zero bytes in hex.
  const OidMessEntry empty = MakeReadEntry("");
  WriteResultLine(context, item_id, kCodeRead, "0",
                  FormatAnswer(empty, kind, context.utf8, *context.services));
}

}  // namespace paramtool
