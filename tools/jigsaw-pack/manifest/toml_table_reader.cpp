// SPDX-License-Identifier: GPL-2.0-or-later
#include "toml_table_reader.h"

#include "manifest_names.h"
#include "pack_layer.h"
#include "platform/core/errors.h"
#include "platform/core/file_contents.h"

namespace jig::pack {

namespace manifest {

// Turns nodes of a parsed TOML table into typed values, and raises an error as soon as one has the
// wrong type or range. The reader's getters fetch their node through take(), which records the key
// as read, then convert it directly or through the free node functions, which carry the path along
// for messages. Absent keys yield an empty result or the caller's default, except in the required
// variants. Once a table's keys have been read, rejectUnreadKeys() compares the record with the
// table, so it has to come last.
void ManifestContext::fail(const std::string& path, const std::string& message) const {
  throw Error(manifestName + ": " + (path.empty() ? message : path + ": " + message));
}

// Plain concatenation: baseDir must already end in '/', and "..", if present, is not collapsed.
// With baseDir "art/", "a.png" becomes "art/a.png", while "/tmp/a.png" stays as it is.
std::string ManifestContext::resolve(const std::string& relative) const {
  if (!relative.empty() && relative.front() == '/') return relative;
  return baseDir + relative;
}

// An empty path stands for the root table, so its keys get no leading dot.
std::string child(const std::string& path, std::string_view key) {
  return path.empty() ? std::string(key) : path + "." + std::string(key);
}

std::string index(const std::string& path, size_t i) { return path + "[" + std::to_string(i) + "]"; }

int64_t nodeInt(const ManifestContext& ctx, const std::string& path, const toml::node& node, int64_t lo,
                int64_t hi) {
  const auto* v = node.as_integer();
  if (!v) ctx.fail(path, "expected an integer");
  const int64_t n = v->get();
  // Both bounds are inclusive.
  if (n < lo || n > hi)
    ctx.fail(path, std::to_string(n) + " is out of range (" + std::to_string(lo) + " to " +
                       std::to_string(hi) + ")");
  return n;
}

std::string nodeText(const ManifestContext& ctx, const std::string& path, const toml::node& node) {
  if (const auto* s = node.as_string()) return s->get();
  if (const auto* t = node.as_table()) {
    const auto* cp = t->get("cp1252");
    // The size test refuses a table with further keys beside cp1252. No reader tracks this inner
    // table, so rejectUnreadKeys() would not notice them.
    if (t->size() == 1 && cp && cp->is_string()) {
      std::optional<std::string> bytes = encodeCp1252(cp->as_string()->get());
      if (!bytes) ctx.fail(child(path, "cp1252"), "a character has no Windows-1252 code");
      return *bytes;
    }
  }
  ctx.fail(path, "expected a string (or { cp1252 = \"...\" })");
}

std::vector<int64_t> nodeIntArray(const ManifestContext& ctx, const std::string& path, const toml::node& node,
                                  int64_t lo, int64_t hi) {
  const auto* a = node.as_array();
  if (!a) ctx.fail(path, "expected an array of integers");
  std::vector<int64_t> out;
  for (size_t i = 0; i < a->size(); ++i) out.push_back(nodeInt(ctx, index(path, i), *a->get(i), lo, hi));
  return out;
}

const toml::node* TomlTableReader::take(std::string_view key) {
  const toml::node* node = m_table->get(key);
  // Marked before the caller checks the type. has() does not mark, so a key that is only tested
  // still counts as unread.
  if (node) m_used.emplace(key);
  return node;
}

std::optional<int64_t> TomlTableReader::optInt(std::string_view key, int64_t lo, int64_t hi) {
  const toml::node* node = take(key);
  if (!node) return std::nullopt;
  return nodeInt(*m_ctx, keyPath(key), *node, lo, hi);
}

int64_t TomlTableReader::requiredInt(std::string_view key, int64_t lo, int64_t hi) {
  const std::optional<int64_t> v = optInt(key, lo, hi);
  // Reported against the table's path, with the key named in the message.
  if (!v) m_ctx->fail(m_path, "missing key \"" + std::string(key) + "\"");
  return *v;
}

bool TomlTableReader::boolean(std::string_view key, bool def) {
  const toml::node* node = take(key);
  if (!node) return def;
  const auto* b = node->as_boolean();
  if (!b) fail(key, "expected true or false");
  return b->get();
}

uint8_t TomlTableReader::flag(std::string_view key, uint8_t def) {
  const toml::node* node = take(key);
  if (!node) return def;
  if (const auto* b = node->as_boolean()) return b->get() ? 1 : 0;
  // Checked here because nodeInt()'s own message would not mention true and false. So true gives
  // 1, 7 gives 7, and 256 fails the range check.
  if (!node->is_integer()) fail(key, "expected true, false or an integer 0 to 255");
  return nodeIntAs<uint8_t>(*m_ctx, keyPath(key), *node);
}

std::optional<std::string> TomlTableReader::optText(std::string_view key) {
  const toml::node* node = take(key);
  if (!node) return std::nullopt;
  return nodeText(*m_ctx, keyPath(key), *node);
}

std::optional<std::string> TomlTableReader::optString(std::string_view key) {
  const toml::node* node = take(key);
  if (!node) return std::nullopt;
  const auto* s = node->as_string();
  if (!s) fail(key, "expected a string");
  return s->get();
}

std::optional<ManifestAsset> TomlTableReader::optFile(std::string_view key) {
  const std::optional<std::string> path = optString(key);
  if (!path) return std::nullopt;
  // resolve() would turn an empty name into the manifest's folder itself.
  if (path->empty()) fail(key, "empty file name");
  ManifestAsset asset;
  asset.path = *path;
  try {
    asset.bytes = readWholeFile(m_ctx->resolve(*path), kMaxAssetSize);
  } catch (const Error& e) {
    // Raised again so that the message carries the manifest name and key path.
    fail(key, e.message());
  }
  return asset;
}

ManifestAsset TomlTableReader::requiredFile(std::string_view key) {
  std::optional<ManifestAsset> asset = optFile(key);
  if (!asset) m_ctx->fail(m_path, "missing key \"" + std::string(key) + "\"");
  return std::move(*asset);
}

std::optional<TomlTableReader> TomlTableReader::optTable(std::string_view key) {
  const toml::node* node = take(key);
  if (!node) return std::nullopt;
  const auto* t = node->as_table();
  if (!t) fail(key, "expected a table");
  // The new reader starts with its own empty record of read keys, so it needs its own
  // rejectUnreadKeys() call. It keeps pointers to the context and table, which must outlive it.
  return TomlTableReader(*m_ctx, *t, keyPath(key));
}

const toml::array* TomlTableReader::optArray(std::string_view key) {
  const toml::node* node = take(key);
  if (!node) return nullptr;
  const auto* a = node->as_array();
  if (!a) fail(key, "expected an array");
  return a;
}

std::vector<TomlTableReader> TomlTableReader::tables(std::string_view key) {
  std::vector<TomlTableReader> out;
  const toml::array* a = optArray(key);
  if (!a) return out;
  for (size_t i = 0; i < a->size(); ++i) {
    const auto* t = a->get(i)->as_table();
    if (!t) m_ctx->fail(index(keyPath(key), i), "expected a table");
    out.emplace_back(*m_ctx, *t, index(keyPath(key), i));
  }
  return out;
}

// An absent key and an empty array both give an empty vector.
std::vector<int64_t> TomlTableReader::intArray(std::string_view key, int64_t lo, int64_t hi) {
  const toml::node* node = take(key);
  if (!node) return {};
  return nodeIntArray(*m_ctx, keyPath(key), *node, lo, hi);
}

// Looks only at this table's direct keys, not inside nested tables.
void TomlTableReader::rejectUnreadKeys() const {
  for (const auto& [key, node] : *m_table)
    if (!m_used.count(key.str())) m_ctx->fail(keyPath(key.str()), "unknown key");
}

}  // namespace manifest

}  // namespace jig::pack
