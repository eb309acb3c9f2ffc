#include "download_run.h"

#include <cstdio>

#include "common/scoped_file.h"
#include "common/scoped_library.h"
#include "debugtrace/qm_dbg_out.h"
#include "download_request.h"
#include "exit_codes.h"
#include "httpkit/httpkit_api.h"
#include "platform/folders.h"
#include "platform/replace_file.h"

namespace autoflash {

namespace {

constexpr char kTag[] = "P3AFS:";
constexpr char kSizeCommand[] = "SIZE";
constexpr char kDownloadCommand[] = "DOWNLOAD";

int32_t AskSize(FILE* request, PFN_GetHttpDataSizeWithAuthEx get_size) {
  const std::string url = ReadRequestLine(request);
  DbgOutA_TraceWrite(kTraceLevelDetail, "%s Line 1 %s\n", kTag, url.c_str());
  const std::string result_path = ReadRequestLine(request);
  DbgOutA_TraceWrite(kTraceLevelDetail, "%s Line 2 %s\n", kTag, result_path.c_str());
  std::fclose(request);
  // Stays 0 when httpkit sets no size, and the answer file is written whatever httpkit returned.
  int32_t size = 0;
  int32_t result = get_size(url.c_str(), &size);
  const std::string answer = std::string(kSizeCommand) + "\n" + std::to_string(size) + "\n";
  // A failed write outranks the HTTP result: a 200 whose answer cannot be stored ends as -21.
  if (plat::ReplaceFileContents(plat::NativePath(result_path), answer) != 0) result = kSizeFileUnwritable;
  DbgOutA_TraceWrite(kTraceLevelDetail, "%s Firmware size %d\n", kTag, size);
  return result;
}

int32_t Download(FILE* request, PFN_GetHttpDataWithAuthEx get_data) {
  const std::string url = ReadRequestLine(request);
  DbgOutA_TraceWrite(kTraceLevelDetail, "%s Line 1 %s\n", kTag, url.c_str());
  const std::string local_path = ReadRequestLine(request);
  DbgOutA_TraceWrite(kTraceLevelDetail, "%s Local File Name %s\n", kTag, local_path.c_str());
  std::fclose(request);
  std::string folder, name;
  // "C:\fw\a.bin" gives "C:\fw\" and "a.bin"; a bare "a.bin" ends here, before any request is
  // sent.
  if (!SplitLocalPath(local_path, &folder, &name)) return kNoFolderInLocalPath;
  return get_data(url.c_str(), 0, folder.c_str(), name.c_str());
}

}  // namespace

int32_t RunDownloadRequest(const std::string& request_path) {
  ScopedFile request = OpenScopedFile(request_path, "r");
  if (request == nullptr) {
    DbgOutA_TraceWrite(kTraceLevelError, "%s Parameter file open %s\n", kTag, request_path.c_str());
    return kRequestFileUnreadable;
  }
  const std::string command = ReadRequestLine(request.get());

  // Must live until the handler has returned, since get_data and get_size point into this library.
  ScopedLibrary httpkit(HTTPKIT_LIBRARY);
  if (!httpkit.Loaded()) {
    std::fputs("DLL error\n", stderr);
    DbgOutA_TraceWrite(kTraceLevelError, "%s httpkit.DLL Load fail\n", kTag);
    return kHttpLibraryMissing;
  }
  const auto get_data = httpkit.Get<PFN_GetHttpDataWithAuthEx>("GetHttpDataWithAuthEx");
  const auto get_size = httpkit.Get<PFN_GetHttpDataSizeWithAuthEx>("GetHttpDataSizeWithAuthEx");
  if (get_data == nullptr || get_size == nullptr) {
    DbgOutA_TraceWrite(kTraceLevelError, "%s GetProcAddress fail\n", kTag);
    return kHttpFunctionMissing;
  }
  DbgOutA_TraceWrite(kTraceLevelDetail, "%s Command %s\n", kTag, command.c_str());

  int32_t result;
  // The comparison is exact, so "size" is unknown. release() hands the file to the handler, which
  // closes it; on the other paths the ScopedFile keeps it.
  if (command == kSizeCommand) {
    result = AskSize(request.release(), get_size);
  } else if (command == kDownloadCommand) {
    result = Download(request.release(), get_data);
  } else {
    DbgOutA_TraceWrite(kTraceLevelError, "%s Unknown command\n", kTag);
    return kUnknownCommand;
  }
  DbgOutA_TraceWrite(kTraceLevelDetail, "%s Result %d\n", kTag, result);
  return result;
}

}  // namespace autoflash
