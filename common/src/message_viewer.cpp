/*
 * Collects the message ids that a dynamically loaded library reports, from its own list when the
 * path is empty and from the given list file otherwise. All entry points are bound first, then
 * each id is fetched by index, its size before its text. Only a failed binding returns false; a
 * failed count returns true with an empty list.
 */
#include "common/message_viewer.h"

#include "common/scoped_library.h"

namespace {

// The six list functions of a loaded library; all of them or none.
struct MessageLists {
  GetNumOfMsgFn count = nullptr;
  GetMsgIdSizeFn size = nullptr;
  GetMsgIdFn id = nullptr;
  GetNumOfMsgExFn count_ex = nullptr;
  GetMsgIdSizeExFn size_ex = nullptr;
  GetMsgIdExFn id_ex = nullptr;

  bool Bind(const ScopedLibrary& library) {
    count = library.Get<GetNumOfMsgFn>("GetNumOfMsg");
    size = library.Get<GetMsgIdSizeFn>("GetMsgIdSize");
    id = library.Get<GetMsgIdFn>("GetMsgId");
    count_ex = library.Get<GetNumOfMsgExFn>("GetNumOfMsgEx");
    size_ex = library.Get<GetMsgIdSizeExFn>("GetMsgIdSizeEx");
    id_ex = library.Get<GetMsgIdExFn>("GetMsgIdEx");
    return count && size && id && count_ex && size_ex && id_ex;
  }
};

}  // namespace

bool ReadMessageViewerIds(const std::string& list_path, std::vector<std::string>* ids) {
  ids->clear();
  ScopedLibrary library(kMessageViewerLibrary);
  MessageLists lists;
  if (!lists.Bind(library)) return false;
  const bool builtin = list_path.empty();
  const char* file = list_path.c_str();
  int32_t count = 0;
  if ((builtin ? lists.count(&count) : lists.count_ex(&count, file)) != 0) return true;
  for (int32_t i = 0; i < count; ++i) {
    int32_t length = 0;
    // Declared inside the loop so that each id starts from zeroed bytes.
    char id[kViewerMessageIdLength + 1] = {};
    const bool sized = (builtin ? lists.size(i, &length) : lists.size_ex(i, &length, file)) == 0;
    // An entry that does not fit is skipped and the rest are still read, so positions in ids may
    // differ from the library's indexes.
    if (!sized || length < 0 || length > static_cast<int32_t>(kViewerMessageIdLength)) continue;
    const bool read = (builtin ? lists.id(i, sizeof id, id) : lists.id_ex(i, sizeof id, id, file)) == 0;
    if (!read) continue;
    id[kViewerMessageIdLength] = '\0';
    ids->push_back(id);
  }
  return true;
}
