// SPDX-License-Identifier: GPL-2.0-or-later
// For test programs that start the browser engine of the HTML screens in their own process,
// built with the sanitizers: the engine's own code (not instrumented) deletes objects through a
// base of another size and keeps some allocations to the end; neither is ours to report.

#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options() { return "new_delete_type_mismatch=0"; }
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libQt6WebEngineCore.so\nleak:libfontconfig.so\nleak:libdbus-1.so\nleak:libudev.so\n";
}
#endif
