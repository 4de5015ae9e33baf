// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Reading a manifest's TOML tables: typed, range-checked values, assets resolved against the
// manifest's folder, and every key accounted for. Each error names the manifest and the key's
// path ("pictures[2].file") and raises an Error.

#include <toml++/toml.h>

#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>
#include "pack_layer.h"

namespace jig::pack {

namespace manifest {

struct ManifestContext {
  std::string manifestName;  // as given on the command line
  std::string baseDir;       // the manifest's folder, with its trailing '/'
  [[noreturn]] void fail(const std::string& path, const std::string& message) const;
  std::string resolve(const std::string& relative) const;
};

// A file named by the manifest: its path as written and its bytes.
struct ManifestAsset {
  std::string path;
  std::vector<uint8_t> bytes;
};

// The largest asset read; far above any picture or sound a package holds.
constexpr uint64_t kMaxAssetSize = uint64_t(256) << 20;

std::string child(const std::string& path, std::string_view key);
std::string index(const std::string& path, size_t i);

// Values of single nodes, for arrays and for keys whose value may take several forms.
int64_t nodeInt(const ManifestContext& ctx, const std::string& path, const toml::node& node, int64_t lo, int64_t hi);
// A string, or { cp1252 = "…" } for text stored as Windows-1252.
std::string nodeText(const ManifestContext& ctx, const std::string& path, const toml::node& node);
std::vector<int64_t> nodeIntArray(const ManifestContext& ctx, const std::string& path, const toml::node& node,
                                  int64_t lo, int64_t hi);

// The integer types a manifest value is stored in (8 to 32 bits); a value read for one is checked
// against the type's own range.
template <class T>
concept StoredInt = std::integral<T> && !std::same_as<T, bool> && sizeof(T) <= sizeof(int32_t);
template <StoredInt T>
constexpr int64_t kMinOf = std::numeric_limits<T>::min();
template <StoredInt T>
constexpr int64_t kMaxOf = std::numeric_limits<T>::max();

template <StoredInt T>
T nodeIntAs(const ManifestContext& ctx, const std::string& path, const toml::node& node) {
  return static_cast<T>(nodeInt(ctx, path, node, kMinOf<T>, kMaxOf<T>));
}

class TomlTableReader {
 public:
  TomlTableReader(const ManifestContext& ctx, const toml::table& table, std::string path)
      : m_ctx(&ctx), m_table(&table), m_path(std::move(path)) {}

  const ManifestContext& ctx() const { return *m_ctx; }
  const std::string& path() const { return m_path; }
  std::string keyPath(std::string_view key) const { return child(m_path, key); }
  [[noreturn]] void fail(std::string_view key, const std::string& message) const {
    m_ctx->fail(keyPath(key), message);
  }

  bool has(std::string_view key) const { return m_table->contains(key); }
  // The node of a key, marked as read; nullptr when absent.
  const toml::node* take(std::string_view key);

  std::optional<int64_t> optInt(std::string_view key, int64_t lo, int64_t hi);
  int64_t integer(std::string_view key, int64_t def, int64_t lo, int64_t hi) {
    return optInt(key, lo, hi).value_or(def);
  }
  int64_t requiredInt(std::string_view key, int64_t lo, int64_t hi);

  // The same for a value stored in T: the range is T's own, unless a narrower one is given.
  template <StoredInt T>
  std::optional<T> optIntAs(std::string_view key) {
    const std::optional<int64_t> v = optInt(key, kMinOf<T>, kMaxOf<T>);
    if (!v) return std::nullopt;
    return static_cast<T>(*v);
  }
  template <StoredInt T>
  T integerAs(std::string_view key, std::type_identity_t<T> def) {
    return integerAs<T>(key, def, kMinOf<T>, kMaxOf<T>);
  }
  template <StoredInt T>
  T integerAs(std::string_view key, std::type_identity_t<T> def, int64_t lo, int64_t hi) {
    return static_cast<T>(integer(key, def, lo, hi));
  }
  template <StoredInt T>
  T requiredIntAs(std::string_view key) {
    return static_cast<T>(requiredInt(key, kMinOf<T>, kMaxOf<T>));
  }
  bool boolean(std::string_view key, bool def);
  // A stored byte that is a yes/no: true or false, or an integer 0 to 255 for other values.
  uint8_t flag(std::string_view key, uint8_t def);
  std::optional<std::string> optText(std::string_view key);
  std::string text(std::string_view key, const std::string& def) { return optText(key).value_or(def); }
  std::optional<std::string> optString(std::string_view key);  // a plain string, no other forms
  std::optional<ManifestAsset> optFile(std::string_view key);
  ManifestAsset requiredFile(std::string_view key);
  std::optional<TomlTableReader> optTable(std::string_view key);
  const toml::array* optArray(std::string_view key);
  // An array of tables, or of inline tables; absent gives none.
  std::vector<TomlTableReader> tables(std::string_view key);
  std::vector<int64_t> intArray(std::string_view key, int64_t lo, int64_t hi);
  template <StoredInt T>
  std::vector<T> intArrayAs(std::string_view key) {
    const std::vector<int64_t> values = intArray(key, kMinOf<T>, kMaxOf<T>);
    return std::vector<T>(values.begin(), values.end());
  }

  // Raises for the first key that nothing read.
  void rejectUnreadKeys() const;

 private:
  const ManifestContext* m_ctx;
  const toml::table* m_table;
  std::string m_path;
  std::set<std::string, std::less<>> m_used;
};

}  // namespace manifest

}  // namespace jig::pack
