// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// A concrete presentation with predictable identifiers, and byte helpers for its records.

#include <gtest/gtest.h>

#include <string>

#include "app/all_layers.h"
#include "package/presentation.h"
#include "platform/core/stream_io.h"
#include "platform/core/streams.h"
#include "support/test_files.h"

// Identifiers count up from 100, passing over any that the lists already use.
class TestPresentation : public ProjectPresentation {
 public:
  uint32_t newPresentationId(PresentationIdKind kind) override {
    ++drawn;
    uint32_t id = 0;
    do {
      id = ++next;
    } while (presentationIdInUse(kind, id));
    return id;
  }
  uint32_t next = 100;
  int drawn = 0;
};

inline Bytes writeRecord(const ProjectPresentation& p, uint16_t tag) {
  MemoryStream s;
  p.writePresentationRecord(tag, s);
  return s.bytes();
}

// Every record of every kind, in the writer's order.
inline const uint16_t kAllTags[] = {
    presentation_tag::kWindowStyle,  presentation_tag::kSkinButton,    presentation_tag::kPuzzleArea,
    presentation_tag::kAboutPicture, presentation_tag::kSkin,          presentation_tag::kTitle,
    presentation_tag::kIcon,         presentation_tag::kWindowOptions, presentation_tag::kMenuTree,
    presentation_tag::kClockDisplay, presentation_tag::kButtonAction,  presentation_tag::kHighscoreEntry};

inline Bytes writeAll(const ProjectPresentation& p) {
  Bytes all;
  for (uint16_t tag : kAllTags) putBytes(all, writeRecord(p, tag));
  return all;
}

// Reads records (tag, then the record) until the bytes are used up; every tag must be known.
inline void readRecords(ProjectPresentation& p, const Bytes& b) {
  MemoryStream s(b);
  while (s.remaining() > 0) {
    const uint16_t tag = readU16(s);
    ASSERT_TRUE(p.readPresentationRecord(tag, s)) << "tag " << tag;
  }
}

// A record as the frame has it: tag, declaredSize, content.
inline Bytes record(uint16_t tag, int32_t declared, const Bytes& content) {
  Bytes b;
  putU16(b, tag);
  putU32(b, static_cast<uint32_t>(declared));
  putBytes(b, content);
  return b;
}

inline Bytes block(const std::string& s) {
  Bytes b;
  putStr(b, s);
  return b;
}

inline Bytes scriptBytes(int32_t id, const std::string& text) {
  ScriptCall script;
  script.setId(id);
  if (!text.empty()) script.addTextParameter(text);
  MemoryStream s;
  script.writeTo(s);
  return s.bytes();
}

inline std::string text(const MemoryStream& m) { return std::string(m.bytes().begin(), m.bytes().end()); }
inline std::string text(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }
inline std::vector<uint8_t> vec(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }
