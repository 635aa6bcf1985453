// A plug-in for the library loading tests. Its counter starts again when it is reloaded.
extern "C" __attribute__((visibility("default"))) int KModulePlugAnswer() { return 42; }

extern "C" __attribute__((visibility("default"))) int KModulePlugCount() {
  static int calls = 0;
  return ++calls;
}
