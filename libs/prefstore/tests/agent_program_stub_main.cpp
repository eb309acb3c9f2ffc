// Stands in for the agent programs (relaysend, webagent, agentrecv) in the tests: appends
// its own name and arguments, one line per start, to the file PREFSTORE_AGENT_LOG names.
#include <cstdio>
#include <cstdlib>
#include <cstring>

int main(int argc, char** argv) {
  const char* log = std::getenv("PREFSTORE_AGENT_LOG");
  if (log == nullptr) return 1;
  FILE* f = std::fopen(log, "a");
  if (f == nullptr) return 1;
  const char* name = std::strrchr(argv[0], '/');
  std::fputs(name != nullptr ? name + 1 : argv[0], f);
  for (int i = 1; i < argc; ++i) std::fprintf(f, " [%s]", argv[i]);
  std::fputc('\n', f);
  std::fclose(f);
  return 0;
}
