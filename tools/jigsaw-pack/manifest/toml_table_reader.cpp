// SPDX-License-Identifier: GPL-2.0-or-later
#include "toml_table_reader.h"

#include "manifest_names.h"
#include "platform/core/errors.h"
#include "platform/core/files.h"

namespace manifest {

void TContext::Fail(const std::string& path, const std::string& message) const {
  throw Exception(ManifestName + ": " + (path.empty() ? message : path + ": " + message));
}

std::string TContext::Resolve(const std::string& relative) const {
  if (!relative.empty() && relative.front() == '/') return relative;
  return BaseDir + relative;
}

std::string Child(const std::string& path, std::string_view key) {
  return path.empty() ? std::string(key) : path + "." + std::string(key);
}

std::string Index(const std::string& path, size_t i) { return path + "[" + std::to_string(i) + "]"; }

int64_t NodeInt(const TContext& ctx, const std::string& path, const toml::node& node, int64_t lo,
                int64_t hi) {
  const auto* v = node.as_integer();
  if (!v) ctx.Fail(path, "expected an integer");
  const int64_t n = v->get();
  if (n < lo || n > hi)
    ctx.Fail(path, std::to_string(n) + " is out of range (" + std::to_string(lo) + " to " +
                       std::to_string(hi) + ")");
  return n;
}

std::string NodeText(const TContext& ctx, const std::string& path, const toml::node& node) {
  if (const auto* s = node.as_string()) return s->get();
  if (const auto* t = node.as_table()) {
    const auto* cp = t->get("cp1252");
    if (t->size() == 1 && cp && cp->is_string()) {
      std::optional<std::string> bytes = EncodeCp1252(cp->as_string()->get());
      if (!bytes) ctx.Fail(Child(path, "cp1252"), "a character has no Windows-1252 code");
      return *bytes;
    }
  }
  ctx.Fail(path, "expected a string (or { cp1252 = \"...\" })");
}

std::vector<int64_t> NodeIntArray(const TContext& ctx, const std::string& path, const toml::node& node,
                                  int64_t lo, int64_t hi) {
  const auto* a = node.as_array();
  if (!a) ctx.Fail(path, "expected an array of integers");
  std::vector<int64_t> out;
  for (size_t i = 0; i < a->size(); ++i) out.push_back(NodeInt(ctx, Index(path, i), *a->get(i), lo, hi));
  return out;
}

const toml::node* TTableReader::Take(std::string_view key) {
  const toml::node* node = FTable->get(key);
  if (node) FUsed.emplace(key);
  return node;
}

std::optional<int64_t> TTableReader::OptInt(std::string_view key, int64_t lo, int64_t hi) {
  const toml::node* node = Take(key);
  if (!node) return std::nullopt;
  return NodeInt(*FCtx, KeyPath(key), *node, lo, hi);
}

int64_t TTableReader::RequiredInt(std::string_view key, int64_t lo, int64_t hi) {
  const std::optional<int64_t> v = OptInt(key, lo, hi);
  if (!v) FCtx->Fail(FPath, "missing key \"" + std::string(key) + "\"");
  return *v;
}

bool TTableReader::Bool(std::string_view key, bool def) {
  const toml::node* node = Take(key);
  if (!node) return def;
  const auto* b = node->as_boolean();
  if (!b) Fail(key, "expected true or false");
  return b->get();
}

uint8_t TTableReader::Flag(std::string_view key, uint8_t def) {
  const toml::node* node = Take(key);
  if (!node) return def;
  if (const auto* b = node->as_boolean()) return b->get() ? 1 : 0;
  if (!node->is_integer()) Fail(key, "expected true, false or an integer 0 to 255");
  return static_cast<uint8_t>(NodeInt(*FCtx, KeyPath(key), *node, 0, 255));
}

std::optional<std::string> TTableReader::OptText(std::string_view key) {
  const toml::node* node = Take(key);
  if (!node) return std::nullopt;
  return NodeText(*FCtx, KeyPath(key), *node);
}

std::optional<std::string> TTableReader::OptString(std::string_view key) {
  const toml::node* node = Take(key);
  if (!node) return std::nullopt;
  const auto* s = node->as_string();
  if (!s) Fail(key, "expected a string");
  return s->get();
}

std::optional<TAsset> TTableReader::OptFile(std::string_view key) {
  const std::optional<std::string> path = OptString(key);
  if (!path) return std::nullopt;
  if (path->empty()) Fail(key, "empty file name");
  TAsset asset;
  asset.Path = *path;
  try {
    asset.Bytes = ReadWholeFile(FCtx->Resolve(*path), kMaxAssetSize);
  } catch (const Exception& e) {
    Fail(key, e.Message());
  }
  return asset;
}

TAsset TTableReader::File(std::string_view key) {
  std::optional<TAsset> asset = OptFile(key);
  if (!asset) FCtx->Fail(FPath, "missing key \"" + std::string(key) + "\"");
  return std::move(*asset);
}

std::optional<TTableReader> TTableReader::OptTable(std::string_view key) {
  const toml::node* node = Take(key);
  if (!node) return std::nullopt;
  const auto* t = node->as_table();
  if (!t) Fail(key, "expected a table");
  return TTableReader(*FCtx, *t, KeyPath(key));
}

const toml::array* TTableReader::OptArray(std::string_view key) {
  const toml::node* node = Take(key);
  if (!node) return nullptr;
  const auto* a = node->as_array();
  if (!a) Fail(key, "expected an array");
  return a;
}

std::vector<TTableReader> TTableReader::Tables(std::string_view key) {
  std::vector<TTableReader> out;
  const toml::array* a = OptArray(key);
  if (!a) return out;
  for (size_t i = 0; i < a->size(); ++i) {
    const auto* t = a->get(i)->as_table();
    if (!t) FCtx->Fail(Index(KeyPath(key), i), "expected a table");
    out.emplace_back(*FCtx, *t, Index(KeyPath(key), i));
  }
  return out;
}

std::vector<int64_t> TTableReader::IntArray(std::string_view key, int64_t lo, int64_t hi) {
  const toml::node* node = Take(key);
  if (!node) return {};
  return NodeIntArray(*FCtx, KeyPath(key), *node, lo, hi);
}

void TTableReader::Done() const {
  for (const auto& [key, node] : *FTable)
    if (!FUsed.count(key.str())) FCtx->Fail(KeyPath(key.str()), "unknown key");
}

}  // namespace manifest
