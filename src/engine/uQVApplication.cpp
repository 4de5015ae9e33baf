// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/uQVApplication.h"

// Keeps the owner pointer; the default Update hook does nothing.
TQVCustomApplication::TQVCustomApplication(TObject* Owner) : FOwner(Owner), FTag(0) {}

void TQVCustomApplication::Update() {}
