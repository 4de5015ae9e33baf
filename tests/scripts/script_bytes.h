// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Hand-made stream fixtures for the script stream tests, built field by field from the format's tables.

#include <cstdint>
#include <string>

#include "app/all_layers.h"
#include "platform/core/streams.h"
#include "scripts/script_actions.h"
#include "support/test_files.h"

// Assembles stream bytes by hand, so that tests can compare them with what the real writers
// produce or feed them to the real readers. Small pieces nest from the inside out: a block is a
// tag, a payload length and the payload, and a whole stream is a header word, its blocks and an
// end block of length zero. An inner stream gets a length of its own inside the block that carries
// it. The two templates at the end pass objects through the real writeTo and readFrom.
inline Bytes paramItemBlock(int32_t kind, const Bytes& data) {
  Bytes b;
  putU32(b, kScriptParamItemTag);
  putU32(b, static_cast<uint32_t>(data.size() + 8));
  putU32(b, static_cast<uint32_t>(kind));
  putU32(b, static_cast<uint32_t>(data.size()));
  putBytes(b, data);
  return b;
}

inline Bytes block(uint32_t tag, const Bytes& payload) {
  Bytes b;
  putU32(b, tag);
  putU32(b, static_cast<uint32_t>(payload.size()));
  putBytes(b, payload);
  return b;
}

inline Bytes endBlock(uint32_t tag) {
  Bytes b;
  putU32(b, tag);
  putU32(b, 0);
  return b;
}

inline Bytes header(uint32_t header) {
  Bytes b;
  putU32(b, header);
  return b;
}

inline Bytes intBytes(int32_t v) {
  Bytes b;
  putU32(b, static_cast<uint32_t>(v));
  return b;
}

inline Bytes textBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Nested stream as stored: u32 length then the bytes.
inline Bytes nested(const Bytes& inner) {
  Bytes b;
  putU32(b, static_cast<uint32_t>(inner.size()));
  putBytes(b, inner);
  return b;
}

inline Bytes emptyParamStream() { return cat({header(kScriptParamHeader), endBlock(kScriptParamEndTag)}); }

// A script body block: ID then the nested parameter stream.
inline Bytes scriptBody(int32_t id, const Bytes& paramStream) {
  // With the 12-byte empty parameter stream the payload is 4 (ID) + 4 (nested length) + 12 = 20
  // bytes, so the block's length word reads 0x14.
  return block(kScriptItemBodyTag, cat({intBytes(id), nested(paramStream)}));
}

inline Bytes scriptStream(int32_t id, const Bytes& paramStream) {
  return cat({header(kScriptItemHeader), scriptBody(id, paramStream), endBlock(kScriptItemEndTag)});
}

inline Bytes actionCaption(int32_t id, const std::string& caption) {
  Bytes p = intBytes(id);
  putStr(p, caption);
  return block(kActionItemCaptionTag, p);
}

inline Bytes actionScript(const Bytes& scriptStream) {
  return block(kActionItemScriptTag, nested(scriptStream));
}

inline Bytes groupAction(const Bytes& actionStream) {
  return block(kActionGroupActionTag, nested(actionStream));
}

inline Bytes groupCaption(const std::string& caption) {
  Bytes p;
  putStr(p, caption);
  return block(kActionGroupCaptionTag, p);
}

template <class T>
Bytes saved(const T& object) {
  MemoryStream s;
  object.writeTo(s);
  return s.bytes();
}

template <class T>
void loadBytes(T& object, const Bytes& bytes) {
  // The stream works on the given bytes from their start. Bytes left over after readFrom are not
  // reported.
  MemoryStream s(bytes);
  object.readFrom(s);
}
