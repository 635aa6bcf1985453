// Fontconfig keeps its font caches until the process ends; the leak checker of sanitized
// builds is told so, so that real leaks stay visible.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:libpangoft2\n";
}
