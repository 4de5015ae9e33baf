// SPDX-License-Identifier: GPL-2.0-or-later
#include "engine/uQVApplication.h"

TQVCustomApplication::TQVCustomApplication(TObject* owner) : m_owner(owner), m_tag(0) {}

void TQVCustomApplication::update() {}
