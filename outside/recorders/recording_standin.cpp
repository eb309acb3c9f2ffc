// Recording stand-in of an outside program. It does none of the program's work: it appends
// one line "<program name> <arguments separated by blanks>" to the file named by
// PELORIN_STUB_LOG (when that variable is set), so that tests see that and how the program
// was started, and ends with 0. The program name is the name it was started under, so one
// build serves every outside program it stands in for.
#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace {

// The last part of the path it was started under, without a ".exe" ending.
std::string ProgramName(const char* path) {
  std::string name = path != nullptr ? path : "";
  const size_t slash = name.rfind('/');
  if (slash != std::string::npos) name = name.substr(slash + 1);
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".exe") == 0)
    name.resize(name.size() - 4);
  return name;
}

void NoteStart(int argc, char** argv) {
  const char* log = std::getenv("PELORIN_STUB_LOG");
  if (log == nullptr || log[0] == '\0') return;
  std::string line = ProgramName(argv[0]);
  for (int i = 1; i < argc; ++i) {
    line += ' ';
    line += argv[i];
  }
  line += '\n';
  // One write of the whole line to a file opened for appending: lines of programs that
  // run at the same time never mix.
  const int fd = ::open(log, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
  if (fd < 0) return;
  [[maybe_unused]] const ssize_t written = ::write(fd, line.data(), line.size());
  ::close(fd);
}

}  // namespace

int main(int argc, char** argv) {
  NoteStart(argc, argv);
  return 0;
}
