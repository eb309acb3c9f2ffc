// ComposeMail: one mail request of the condition rules as a subject and a body from the
// templates (template 1 for occurrences, 2 for resolutions), with the colour text, the
// laser and fuser line, the web link check and the application-log summary.
#pragma once

#include <cstdint>
#include <string>

#include "app_log.h"
#include "condition_rules.h"
#include "library_bindings.h"
#include "mail_queue.h"

namespace alertcore {

struct ComposeInput {
  MailRequest request;
  std::string deviceKey;
  int32_t recordIndex = 0;
  int32_t adminIndex = 0;
  std::string messageId;      // the message id of the status-code group of the request's kind
  int32_t language = 1;
  bool notificationUrl = true;
  bool addTitleSerial = false;
  int32_t checkTime = 0;
};

// True with the queue record filled when every body line was composed; a failed template,
// subject, body line or web link leaves nothing to queue. The summary goes to the log once
// the subject was composed.
bool ComposeMail(const ComposeInput& input, const ListLibrary& list, const AppLogWriter& log,
                 MailQueueRecord* out);

// True when the text reads as four decimal numbers separated by dots followed by "/".
bool IsAddressLink(const std::string& text);

}  // namespace alertcore
