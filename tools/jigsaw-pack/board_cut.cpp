// SPDX-License-Identifier: GPL-2.0-or-later
#include "board_cut.h"

#include <cstdio>

#include "pieces/template_library.h"
#include "platform/codecs/picture_decoder.h"
#include "commands/subcommand.h"
#include "platform/core/errors.h"
#include "platform/core/files.h"
#include "platform/core/random.h"
#include "platform/core/streams.h"
#include "template_generator.h"

std::unique_ptr<TJigsawSpriteCreator> CutForEngine(const TEngineCutOptions& o) {
  if (o.Level > 5) throw Exception("The level must be 0 to 5.");
  if (o.BoardWidth < 1 || o.BoardHeight < 1) throw Exception("The board must be at least 1 x 1.");
  TPictureSize size;
  TBitmap32 picture;
  NamingFile(o.Picture, [&] {
    const std::vector<uint8_t> bytes = ReadWholeFile(o.Picture);
    size = ReadPictureSize(bytes.data(), bytes.size());
    picture = DecodePictureCovering(bytes.data(), bytes.size(), size, CutNeed(o.BoardWidth, o.BoardHeight));
  });
  auto creator = std::make_unique<TJigsawSpriteCreator>(std::move(picture), size);

  std::string library = o.Templates;
  if (library.empty()) library = FindDataFile("all.qvjc", ExecutablePath());
  if (library.empty()) {
    TMemoryStream s(GenerateTemplateLibrary());
    creator->Templates().LoadFromStream(s);
  } else {
    NamingFile(library, [&] {
      TMemoryStream s(ReadWholeFile(library));
      creator->Templates().LoadFromStream(s);
    });
  }

  creator->SetBoardWidth(o.BoardWidth);
  creator->SetBoardHeight(o.BoardHeight);
  creator->SetBoardRect(Rect(0, 0, o.BoardWidth, o.BoardHeight));
  creator->SetLevel(o.Level);
  const TCountRange range = CountRangeForLevel(o.Level);
  const TPieceGrid grid =
      ScaleForPieceCount(range.MinCount, range.MaxCount, size.Width, size.Height, o.BoardWidth, o.BoardHeight);
  creator->SetScale(grid.Scale);
  creator->SetNoPieceRotation(o.NoPieceRotation);
  if (o.SeedFromClock)
    Randomize();
  else
    SetRandSeed(o.Seed);
  creator->Build();
  return creator;
}

TJigsawFile SavedGameOf(const TJigsawSpriteCreator& Cut, uint8_t Level, const std::string& ExeName, uint32_t PictureID) {
  TJigsawFile file;
  file.PiecesX = Cut.Cols();
  file.PiecesY = Cut.Rows();
  file.Scale = Cut.Scale();
  file.ExeName = ExeName;
  file.PictureID = PictureID;
  file.Level = Level;
  file.SetPieces(Cut.Pieces());
  return file;
}

void ParseBoardSize(const std::string& Text, int32_t& Width, int32_t& Height) {
  int w = 0, h = 0;
  char x = 0, extra = 0;
  if (std::sscanf(Text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X') || w < 1 || h < 1 ||
      w > 16384 || h > 16384)
    throw Exception("The board size must be WxH, for example 800x600.");
  Width = w;
  Height = h;
}
