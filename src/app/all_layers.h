// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "platform/core/layers.h"

// The programs and the tests name every layer's types and functions plainly.
using namespace jig::core;
using namespace jig::desktop;
using namespace jig::codecs;
using namespace jig::sdlsound;
using namespace jig::qtui;
using namespace jig::scores;
using namespace jig::sound;
using namespace jig::scripts;
using namespace jig::pieces;
using namespace jig::banners;
using namespace jig::package;
using namespace jig::engine;
using namespace jig::exe;
using namespace jig::session;
using namespace jig::app;
using namespace jig::templategen;
using namespace jig::pack;
