// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The display number an X server started with -displayfd writes to that descriptor: read up to
// its newline (ten seconds at the most per read), then the descriptor is closed. -1 when the
// server wrote nothing usable, as when it did not start.
int readDisplayNumber(int fd);
