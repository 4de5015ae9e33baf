// SPDX-License-Identifier: GPL-2.0-or-later
// A module that asks for a function no program of ours has: bound at once, it fails to load.
extern "C" int jigProbeMissingFunction();
extern "C" __attribute__((visibility("default"))) int probeValue() { return jigProbeMissingFunction(); }
