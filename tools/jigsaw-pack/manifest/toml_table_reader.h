// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Reading a manifest's TOML tables: typed, range-checked values, assets resolved against the
// manifest's folder, and every key accounted for. Each error names the manifest and the key's
// path ("pictures[2].file") and raises an Exception.

#include <toml++/toml.h>

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace manifest {

struct TContext {
  std::string ManifestName;  // as given on the command line
  std::string BaseDir;       // the manifest's folder, with its trailing '/'
  [[noreturn]] void Fail(const std::string& path, const std::string& message) const;
  std::string Resolve(const std::string& relative) const;
};

// A file named by the manifest: its path as written and its bytes.
struct TAsset {
  std::string Path;
  std::vector<uint8_t> Bytes;
};

// The largest asset read; far above any picture or sound a package holds.
constexpr uint64_t kMaxAssetSize = uint64_t(256) << 20;

std::string Child(const std::string& path, std::string_view key);
std::string Index(const std::string& path, size_t i);

// Values of single nodes, for arrays and for keys whose value may take several forms.
int64_t NodeInt(const TContext& ctx, const std::string& path, const toml::node& node, int64_t lo, int64_t hi);
// A string, or { cp1252 = "…" } for text stored as Windows-1252.
std::string NodeText(const TContext& ctx, const std::string& path, const toml::node& node);
std::vector<int64_t> NodeIntArray(const TContext& ctx, const std::string& path, const toml::node& node,
                                  int64_t lo, int64_t hi);

class TTableReader {
 public:
  TTableReader(const TContext& ctx, const toml::table& table, std::string path)
      : FCtx(&ctx), FTable(&table), FPath(std::move(path)) {}

  const TContext& Ctx() const { return *FCtx; }
  const std::string& Path() const { return FPath; }
  std::string KeyPath(std::string_view key) const { return Child(FPath, key); }
  [[noreturn]] void Fail(std::string_view key, const std::string& message) const {
    FCtx->Fail(KeyPath(key), message);
  }

  bool Has(std::string_view key) const { return FTable->contains(key); }
  // The node of a key, marked as read; nullptr when absent.
  const toml::node* Take(std::string_view key);

  std::optional<int64_t> OptInt(std::string_view key, int64_t lo, int64_t hi);
  int64_t Int(std::string_view key, int64_t def, int64_t lo, int64_t hi) {
    return OptInt(key, lo, hi).value_or(def);
  }
  int64_t RequiredInt(std::string_view key, int64_t lo, int64_t hi);
  bool Bool(std::string_view key, bool def);
  // A stored byte that is a yes/no: true or false, or an integer 0 to 255 for other values.
  uint8_t Flag(std::string_view key, uint8_t def);
  std::optional<std::string> OptText(std::string_view key);
  std::string Text(std::string_view key, const std::string& def) { return OptText(key).value_or(def); }
  std::optional<std::string> OptString(std::string_view key);  // a plain string, no other forms
  std::optional<TAsset> OptFile(std::string_view key);
  TAsset File(std::string_view key);
  std::optional<TTableReader> OptTable(std::string_view key);
  const toml::array* OptArray(std::string_view key);
  // An array of tables, or of inline tables; absent gives none.
  std::vector<TTableReader> Tables(std::string_view key);
  std::vector<int64_t> IntArray(std::string_view key, int64_t lo, int64_t hi);

  // Raises for the first key that nothing read.
  void Done() const;

 private:
  const TContext* FCtx;
  const toml::table* FTable;
  std::string FPath;
  std::set<std::string, std::less<>> FUsed;
};

}  // namespace manifest
