// A program that is not part of any installation (as an interpreter or another vendor's tool
// would be) loading a library of one by its path: it calls the export named second with a
// text buffer and prints what the library wrote there. Exit code: the export's answer, or 90
// when the library or the export cannot be had.
#include <dlfcn.h>
#include <stdio.h>

int main(int argc, char** argv) {
  if (argc < 3) return 90;
  void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return 90;
  auto call = reinterpret_cast<int (*)(char*, int)>(dlsym(library, argv[2]));
  if (call == nullptr) return 90;
  char text[4096] = {};
  const int answer = call(text, sizeof text);
  fputs(text, stdout);
  return answer;
}
