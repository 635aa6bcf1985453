// The English language library holds resources only; its one export does nothing.
extern "C" __attribute__((visibility("default"))) void GermanInitDLL() {}
