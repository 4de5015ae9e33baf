// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// A concrete presentation with predictable identifiers, and byte helpers for its records.

#include <gtest/gtest.h>

#include <string>

#include "package/presentation.h"
#include "platform/core/stream_io.h"
#include "platform/core/streams.h"
#include "support/test_files.h"

// Identifiers count up from 100, passing over any that the lists already use.
class TTestPresentation : public TProjectPresentation {
 public:
  uint32_t NewPresentationID(TPresentationIDKind kind) override {
    ++FDrawn;
    uint32_t id = 0;
    do {
      id = ++FNext;
    } while (PresentationIDInUse(kind, id));
    return id;
  }
  uint32_t FNext = 100;
  int FDrawn = 0;
};

inline Bytes WriteRecord(const TProjectPresentation& p, uint16_t tag) {
  TMemoryStream s;
  p.WritePresentationRecord(tag, s);
  return s.Bytes();
}

// Every record of every kind, in the writer's order.
inline const uint16_t kAllTags[] = {
    PresentationTag::WindowStyle,  PresentationTag::SkinButton,    PresentationTag::PuzzleArea,
    PresentationTag::AboutPicture, PresentationTag::Skin,          PresentationTag::Title,
    PresentationTag::Icon,         PresentationTag::WindowOptions, PresentationTag::MenuTree,
    PresentationTag::ClockDisplay, PresentationTag::ButtonAction,  PresentationTag::HighscoreEntry};

inline Bytes WriteAll(const TProjectPresentation& p) {
  Bytes all;
  for (uint16_t tag : kAllTags) PutBytes(all, WriteRecord(p, tag));
  return all;
}

// Reads records (tag, then the record) until the bytes are used up; every tag must be known.
inline void ReadRecords(TProjectPresentation& p, const Bytes& b) {
  TMemoryStream s(b);
  while (s.Remaining() > 0) {
    const uint16_t tag = ReadUWord(s);
    ASSERT_TRUE(p.ReadPresentationRecord(tag, s)) << "tag " << tag;
  }
}

// A record as the frame has it: tag, DeclaredSize, content.
inline Bytes Record(uint16_t tag, int32_t declared, const Bytes& content) {
  Bytes b;
  PutU16(b, tag);
  PutU32(b, static_cast<uint32_t>(declared));
  PutBytes(b, content);
  return b;
}

inline Bytes Block(const std::string& s) {
  Bytes b;
  PutStr(b, s);
  return b;
}

inline Bytes ScriptBytes(int32_t id, const std::string& text) {
  TScriptItem script;
  script.SetID(id);
  if (!text.empty()) script.AddTextParameter(text);
  TMemoryStream s;
  script.SaveToStream(s);
  return s.Bytes();
}

inline std::string Text(const TMemoryStream& m) { return std::string(m.Bytes().begin(), m.Bytes().end()); }
inline std::string Text(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }
inline std::vector<uint8_t> Vec(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }
