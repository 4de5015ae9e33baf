// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Hand-made stream fixtures for the script stream tests, built field by field from the format's tables.

#include <cstdint>
#include <string>

#include "platform/core/streams.h"
#include "scripts/script_actions.h"
#include "support/test_files.h"

inline Bytes ParamItemBlock(int32_t kind, const Bytes& data) {
  Bytes b;
  PutU32(b, kScriptParamItemTag);
  PutU32(b, static_cast<uint32_t>(data.size() + 8));
  PutU32(b, static_cast<uint32_t>(kind));
  PutU32(b, static_cast<uint32_t>(data.size()));
  PutBytes(b, data);
  return b;
}

inline Bytes Block(uint32_t tag, const Bytes& payload) {
  Bytes b;
  PutU32(b, tag);
  PutU32(b, static_cast<uint32_t>(payload.size()));
  PutBytes(b, payload);
  return b;
}

inline Bytes EndBlock(uint32_t tag) {
  Bytes b;
  PutU32(b, tag);
  PutU32(b, 0);
  return b;
}

inline Bytes Header(uint32_t header) {
  Bytes b;
  PutU32(b, header);
  return b;
}

inline Bytes IntBytes(int32_t v) {
  Bytes b;
  PutU32(b, static_cast<uint32_t>(v));
  return b;
}

inline Bytes TextBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Nested stream as stored: u32 length then the bytes.
inline Bytes Nested(const Bytes& inner) {
  Bytes b;
  PutU32(b, static_cast<uint32_t>(inner.size()));
  PutBytes(b, inner);
  return b;
}

inline Bytes EmptyParamStream() { return Cat({Header(kScriptParamHeader), EndBlock(kScriptParamEndTag)}); }

// A script body block: ID then the nested parameter stream.
inline Bytes ScriptBody(int32_t id, const Bytes& paramStream) {
  return Block(kScriptItemBodyTag, Cat({IntBytes(id), Nested(paramStream)}));
}

inline Bytes ScriptStream(int32_t id, const Bytes& paramStream) {
  return Cat({Header(kScriptItemHeader), ScriptBody(id, paramStream), EndBlock(kScriptItemEndTag)});
}

inline Bytes ActionCaption(int32_t id, const std::string& caption) {
  Bytes p = IntBytes(id);
  PutStr(p, caption);
  return Block(kActionItemCaptionTag, p);
}

inline Bytes ActionScript(const Bytes& scriptStream) {
  return Block(kActionItemScriptTag, Nested(scriptStream));
}

inline Bytes GroupAction(const Bytes& actionStream) {
  return Block(kActionGroupActionTag, Nested(actionStream));
}

inline Bytes GroupCaption(const std::string& caption) {
  Bytes p;
  PutStr(p, caption);
  return Block(kActionGroupCaptionTag, p);
}

template <class T>
Bytes Saved(const T& object) {
  TMemoryStream s;
  object.SaveToStream(s);
  return s.Bytes();
}

template <class T>
void LoadBytes(T& object, const Bytes& bytes) {
  TMemoryStream s(bytes);
  object.LoadFromStream(s);
}
