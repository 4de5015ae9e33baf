// SPDX-License-Identifier: GPL-2.0-or-later
// A module built against a function no program defines, as a module from another build of the
// game would be: loading it must fail at once, naming the function.

extern "C" int jigNoProgramDefinesThis(int);

extern "C" __attribute__((visibility("default"))) int JigModuleEntry(int v) { return jigNoProgramDefinesThis(v); }
