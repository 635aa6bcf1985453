// A program that faults inside a guarded thread body, for the exception report tests. The test
// copies it into a folder of its own with its settings, so that its report file ("qvcrash.txt"
// beside it) and VYNOR6.INI never touch the build's program folder:
//
//   qvcrash call | divide | trap | bus
//
// call jumps to address 0x10 (inside no module), divide divides an integer by zero, trap runs
// an undefined instruction, bus reads a mapped page of a file that was cut to nothing. The
// program ends by the fault's signal; exit code 2 for a bad argument, 3 when no fault came.
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "platform/kernel_exception.h"
#include "platform/ui_display.h"
#include "qvtools/QV_ExceptionHandler.h"

namespace {

void CallAddress(ULONG_PTR address) { reinterpret_cast<void (*)()>(address)(); }

__attribute__((no_sanitize("undefined"))) int Divide(int divisor) {
  volatile int zero = divisor;
  return 100 / zero;
}

int ReadLostPage() {
  char name[] = "/tmp/vyn-qvcrash-XXXXXX";
  const int fd = mkstemp(name);
  if (fd < 0) return 0;
  unlink(name);
  if (ftruncate(fd, 4096) != 0) return 0;
  auto* page = static_cast<volatile char*>(mmap(nullptr, 4096, PROT_READ, MAP_SHARED, fd, 0));
  if (page == MAP_FAILED || ftruncate(fd, 0) != 0) return 0;
  return page[0];
}

void Fault(const std::string& kind) {
  if (kind == "call") CallAddress(0x10);
  if (kind == "divide") std::printf("%d\n", Divide(0));
  if (kind == "trap") __builtin_trap();
  if (kind == "bus") std::printf("%d\n", ReadLostPage());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string kind = argv[1];
  if (kind != "call" && kind != "divide" && kind != "trap" && kind != "bus") return 2;
  if (!vyn::OpenDisplayBackend("headless", 640, 480)) return 4;
  std::thread body([&kind] {
    vyn::ExceptionGuard guard(&QVExceptionHandler::QVUnhandledExceptionFilter);
    Fault(kind);
  });
  body.join();
  vyn::CloseDisplay();
  return 3;
}
