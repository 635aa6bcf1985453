// Test programs linked with this file log to no diagnosis log server: an application object of
// the runtime would otherwise connect to the server on its fixed port, where the user's own
// service (or one that another test started) may answer, or wait for one and then start the
// service from the program's folder, which would run on after the test. Log records the tests
// check go through the tools library's error log, which this leaves as it is. Linked into a
// test program by vyn_tests_without_log_server.
#include "diagclient/LogTransfer.h"

namespace {

// Before any other initialisation: an application object may be a global of the program.
[[gnu::constructor(102)]] void WithoutLogServer() { CLogTransfer::SetTransportFactory({}); }

}  // namespace
