// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The script IDs live with the script model, where the HTML screens produce them too.
#include "scripts/uScriptIDs.h"
