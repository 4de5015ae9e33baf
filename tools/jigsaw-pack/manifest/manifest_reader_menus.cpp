// SPDX-License-Identifier: GPL-2.0-or-later
// Reading a manifest's scripts and what runs them: the menu tree and the actions.

#include "manifest_reader_parts.h"

#include <memory>

#include "manifest_names.h"
#include "pack_layer.h"

namespace jig::pack {

namespace manifest {

namespace {

// Builds a project's menu tree and actions, with the scripts they run, from the manifest's nodes.
// Menu items and actions both hand their scripts to readScript, which passes each parameter to
// readParam. Menus take two passes: readMenuList builds the tree and notes each item in a pending
// list, then finishMenuIDs draws the missing IDs and fills in the parent links. Drawing uses the
// shared random generator, so it must be seeded before the menu is read.
std::vector<uint8_t> hexBytes(const ManifestContext& ctx, const std::string& path, const std::string& hex) {
  auto digit = [&](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    ctx.fail(path, "not a hexadecimal digit: '" + std::string(1, c) + "'");
  };
  // Tested before the loop, which reads digits in pairs: "1aF0" gives 1A F0. An empty text gives
  // no bytes.
  if (hex.size() % 2 != 0) ctx.fail(path, "hexadecimal bytes need an even number of digits");
  std::vector<uint8_t> out;
  for (size_t i = 0; i < hex.size(); i += 2)
    out.push_back(static_cast<uint8_t>(digit(hex[i]) * 16 + digit(hex[i + 1])));
  return out;
}

// A parameter item: an integer, a text, or { kind = K, hex = "…" } for any other item.
void readParam(const ManifestContext& ctx, const std::string& path, const toml::node& node,
               ScriptArguments& parameter) {
  if (node.is_integer()) {
    // Read as signed, then made unsigned so that the shifts split it cleanly: -2 is stored as FE
    // FF FF FF.
    const auto v = static_cast<uint32_t>(nodeIntAs<int32_t>(ctx, path, node));
    // Lowest byte first whatever the host's order: 258 gives 02 01 00 00.
    const uint8_t bytes[4] = {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
    parameter.append(argument_kind::kInteger, 4, bytes);
    return;
  }
  // A table with the key "cp1252" is a text as well, so this test must stand before the general
  // table form, which would ask it for a "kind".
  if (node.is_string() || (node.is_table() && node.as_table()->contains("cp1252"))) {
    const std::string text = nodeText(ctx, path, node);
    parameter.append(argument_kind::kText, std::vector<uint8_t>(text.begin(), text.end()));
    return;
  }
  const auto* t = node.as_table();
  if (!t) ctx.fail(path, "expected an integer, a string or { kind = K, hex = \"...\" }");
  TomlTableReader r(ctx, *t, path);
  const auto kind = r.requiredIntAs<int32_t>("kind");
  // A missing "hex" means an item with no data, not an error.
  const std::vector<uint8_t> data = hexBytes(ctx, r.keyPath("hex"), r.optString("hex").value_or(""));
  r.rejectUnreadKeys();
  parameter.append(kind, data);
}

// { id, caption, scripts = [ … ] } into an action.
void readAction(TomlTableReader& r, ScriptAction& action, int32_t defaultID, bool& idGiven) {
  // An absent ID takes the caller's default; nothing is drawn here.
  const std::optional<int32_t> id = r.optIntAs<int32_t>("id");
  idGiven = id.has_value();
  const std::string caption = r.text("caption", "");
  // Only ID and caption change, so scripts already in the action remain and those below are added
  // after them.
  setActionIdentity(action, id.value_or(defaultID), caption);
  if (const toml::array* scripts = r.optArray("scripts"))
    for (size_t i = 0; i < scripts->size(); ++i)
      readScript(r.ctx(), index(r.keyPath("scripts"), i), *scripts->get(i), action.addScript());
  r.rejectUnreadKeys();
}

// What the second pass needs to know about one item. The pointers are borrowed: the tree owns the
// items on the heap, so they stay valid while its lists grow, as long as no item is removed.
struct PendingMenu {
  MenuEntry* item;
  MenuEntry* parent;
  bool idGiven;
  bool parentGiven;
};

// Reads one level and calls itself for each "items" array. The pending list is shared by all
// levels, while out is the list of this level only.
void readMenuList(const ManifestContext& ctx, const std::string& path, const toml::array& list, uint8_t parentPopup,
                  MenuEntry* parent, MenuEntryList& out, std::vector<PendingMenu>& pending, int depth,
                  EventSender* scriptOwner) {
  // The top level counts as 1. The bound keeps a deeply nested manifest from exhausting the stack.
  if (depth > kMaxMenuDepth) ctx.fail(path, "menus nest too deeply");
  for (size_t i = 0; i < list.size(); ++i) {
    const std::string at = index(path, i);
    const auto* t = list.get(i)->as_table();
    if (!t) ctx.fail(at, "expected a table");
    TomlTableReader r(ctx, *t, at);
    auto item = std::make_unique<MenuEntry>();
    const IdSlot id = readId(r, item->id);
    item->caption = r.text("caption", "");
    // The caption must be read first, as it serves as the name when none is given.
    item->name = r.text("name", item->caption);
    // Children inherit the flag from their parent unless they set it themselves; the top level
    // starts from 0.
    item->inPopup = r.flag("popup", parentPopup);
    item->visible = r.flag("visible", 1);
    item->action = std::make_unique<ScriptCall>(scriptOwner);
    // Stands when the item has no "action" key; readScript overwrites it otherwise.
    item->action->setId(-1);  // no action
    if (const toml::node* action = r.take("action"))
      readScript(ctx, r.keyPath("action"), *action, *item->action);
    const std::optional<uint32_t> parentID = r.optIntAs<uint32_t>("parent");
    item->parentId = parentID.value_or(0);
    item->extra = r.integerAs<uint32_t>("extra", 0);
    // Noted before the children are read, so parents precede their children here and IDs are drawn
    // in that order.
    pending.push_back({item.get(), parent, id.given, parentID.has_value()});
    if (const toml::array* children = r.optArray("items"))
      readMenuList(ctx, r.keyPath("items"), *children, item->inPopup, item.get(), item->children, pending,
                   depth + 1, scriptOwner);
    r.rejectUnreadKeys();
    // The item changes owner but not address, so the pointers held in the pending list and by its
    // children's entries still hold.
    out.push_back(std::move(item));
  }
}

// All IDs are settled before any parent link is copied, since a parent's own ID may be a drawn
// one. If "&File" draws 7, its child "E&xit" gets parentId 7; a top-level item gets 0. A parent
// written in the manifest is left alone.
void finishMenuIDs(const std::vector<PendingMenu>& pending) {
  std::vector<IdSlot> slots;
  for (const PendingMenu& m : pending) slots.push_back({&m.item->id, m.idGiven});
  drawMissingIDs(slots);
  for (const PendingMenu& m : pending)
    if (!m.parentGiven) m.item->parentId = m.parent ? m.parent->id : 0;
}

}  // namespace

// A script: its ID alone, or { id = N, params = [ … ] }.
void readScript(const ManifestContext& ctx, const std::string& path, const toml::node& node, ScriptCall& script) {
  // The integer, the name and the table are tried in turn. The two short forms return at once and
  // leave the arguments untouched.
  if (node.is_integer()) {
    script.setId(nodeIntAs<int32_t>(ctx, path, node));
    return;
  }
  if (const auto* name = node.as_string()) {
    const std::optional<int32_t> id = scriptIdCode(name->get());
    if (!id) ctx.fail(path, "not a script name: \"" + name->get() + "\"");
    script.setId(*id);
    return;
  }
  const auto* t = node.as_table();
  if (!t) ctx.fail(path, "expected a script ID or name, or { id = N, params = [...] }");
  TomlTableReader r(ctx, *t, path);
  // In the table form the ID must be a number; names are accepted only on their own.
  script.setId(r.requiredIntAs<int32_t>("id"));
  if (const toml::array* params = r.optArray("params"))
    for (size_t i = 0; i < params->size(); ++i)
      readParam(ctx, index(r.keyPath("params"), i), *params->get(i), script.arguments());
  r.rejectUnreadKeys();
}

void readMenu(TomlTableReader& root, PuzzleProject& p) {
  std::vector<PendingMenu> pending;
  // Drops the items the project already had, so they do not mix with those read or made below.
  p.menuTree.clear();
  // An empty array is a choice of no menu at all; only a missing key brings the standard tree.
  if (const toml::array* menu = root.optArray("menu")) {
    readMenuList(root.ctx(), "menu", *menu, 0, nullptr, p.menuTree, pending, 1, &p);
  } else {
    // The tree of a new project, with identifiers from the seed: the project's own menu items
    // draw theirs from the clock.
    auto add = [&p](MenuEntryList& list, const char* caption, int32_t action) -> MenuEntry& {
      auto item = std::make_unique<MenuEntry>();
      item->name = item->caption = caption;
      item->action = std::make_unique<ScriptCall>(&p);
      item->action->setId(action);
      list.push_back(std::move(item));
      // The reference is to the heap object, so it outlives later additions to the same list.
      return *list.back();
    };
    MenuEntry& file = add(p.menuTree, "&File", 0);
    MenuEntry& exit = add(file.children, "E&xit", 3);
    MenuEntry& help = add(p.menuTree, "&Help", 0);
    // Marked as having neither ID nor parent, so finishMenuIDs treats these three like items read
    // without them and links "E&xit" to "&File".
    pending = {{&file, nullptr, false, false}, {&exit, &file, false, false}, {&help, nullptr, false, false}};
  }
  finishMenuIDs(pending);
}

// Fills the groups first, then the three single actions. The project is passed to each group as
// the sender for its scripts.
void readActions(TomlTableReader& root, PuzzleProject& p) {
  for (TomlTableReader& e : root.tables("action_groups")) {
    auto group = std::make_unique<ScriptActionList>(&p);
    group->setCaption(e.text("caption", ""));
    // A missing ID keeps the one the group drew, unique within the group.
    for (TomlTableReader& a : e.tables("actions")) {
      // Added to the group before it is read, so that its own ID can serve as the default.
      ScriptAction& action = group->addAction();
      bool idGiven = false;
      readAction(a, action, action.id(), idGiven);
    }
    e.rejectUnreadKeys();
    p.actionGroups.push_back(std::move(group));
  }
  // Pairs each key with the action it fills; these are members of the project and are changed in
  // place.
  const std::pair<const char*, ScriptAction*> lists[] = {{"start_actions", &p.startActions},
                                                        {"close_actions", &p.closeActions},
                                                        {"win_actions", &p.winActions}};
  for (const auto& [key, action] : lists) {
    std::optional<TomlTableReader> t = root.optTable(key);
    // Without the table the action stays as the project had it.
    if (!t) continue;
    bool idGiven = false;
    // These stand alone rather than in a list, so a missing ID becomes 0 and needs no draw.
    readAction(*t, *action, 0, idGiven);
  }
}

}  // namespace manifest

}  // namespace jig::pack
