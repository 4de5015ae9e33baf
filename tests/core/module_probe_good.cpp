// SPDX-License-Identifier: GPL-2.0-or-later
// A module the loader's tests may load: its entry answers 42.
extern "C" __attribute__((visibility("default"))) int probeValue() { return 42; }
