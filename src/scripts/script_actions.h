// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Scripts, actions and action groups, and their four nested stream formats.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/errors.h"
#include "platform/core/event_sender.h"
#include "platform/core/streams.h"

// Parameter item kinds the system creates; any other kind read from a stream is kept unchanged.
constexpr int32_t spkInteger = 1;  // Data is a 4-byte little-endian signed integer
constexpr int32_t spkText = 2;     // Data is the bytes of a single-byte string, no prefix, no terminator

// Headers and block tags of the four stream formats.
constexpr uint32_t kScriptParamHeader = 0x00DEEDEE;
constexpr uint32_t kScriptParamItemTag = 0x00DEEDEF;
constexpr uint32_t kScriptParamEndTag = 0x00DEEDE0;
constexpr uint32_t kScriptItemHeader = 0x00BEEBEE;
constexpr uint32_t kScriptItemBodyTag = 0x00BEEBEF;
constexpr uint32_t kScriptItemEndTag = 0x00BEEBE0;
constexpr uint32_t kActionItemHeader = 0x00AEEAEE;
constexpr uint32_t kActionItemCaptionTag = 0x00AEEAED;
constexpr uint32_t kActionItemScriptTag = 0x00AEEAEF;
constexpr uint32_t kActionItemEndTag = 0x00AEEAE0;
constexpr uint32_t kActionGroupHeader = 0x00CEECEE;
constexpr uint32_t kActionGroupActionTag = 0x00CEECEF;
constexpr uint32_t kActionGroupCaptionTag = 0x00CEECED;
constexpr uint32_t kActionGroupEndTag = 0x00CEECE0;

class EScriptParamErr : public Exception {
 public:
  using Exception::Exception;
};
class EScriptItemErr : public Exception {
 public:
  using Exception::Exception;
};
class EActionItemErr : public Exception {
 public:
  using Exception::Exception;
};

// One parameter item. The stored Size field is Data's length; keeping it as a method means the two
// can never disagree.
struct TScriptParamItem {
  int32_t Kind = 0;
  std::vector<uint8_t> Data;
  int32_t Size() const { return static_cast<int32_t>(Data.size()); }
};

// The ordered list of owned parameter items of one script.
class TScriptParameter : public TObject {
 public:
  TScriptParameter() = default;
  TScriptParameter(const TScriptParameter&) = delete;
  TScriptParameter& operator=(const TScriptParameter&) = delete;

  // Appends an item holding a copy of size bytes from data (size >= 0; data may be null when size is 0).
  TScriptParamItem& Add(int32_t kind, int32_t size, const void* data);
  // Appends an item that takes over data (at most 2^31 - 1 bytes).
  TScriptParamItem& Add(int32_t kind, std::vector<uint8_t> data);
  void Delete(int32_t index);
  void Clear();  // deletes from the last item down to the first
  // Index from 0; an index outside 0 .. Count-1 is a caller's bug and throws std::out_of_range.
  TScriptParamItem& Items(int32_t index);
  const TScriptParamItem& Items(int32_t index) const;
  int32_t Count() const { return static_cast<int32_t>(FItems.size()); }
  // Clear, then copies of all source items in order. Assigning a list to itself keeps it.
  void Assign(const TScriptParameter& source);

  void SaveToStream(TStream& stream) const;
  // Appends the items of a script parameter stream read from the stream's position. A wrong header
  // raises EScriptParamErr; a stream that ends early raises EReadError, keeping the items read so far.
  void LoadFromStream(TStream& stream);

 private:
  std::vector<std::unique_ptr<TScriptParamItem>> FItems;
};

class TActionItem;
class TActionGroup;

// Called by TScriptItem::Execute with the script's ActualSender, ID and its own Parameter object.
// Empty at start and at shutdown; the main window installs its ExecuteScript at run time. Install
// it from running code (a constructor or main), not from another file's static initializer, whose
// order against this variable's initialization is unspecified.
using TScriptExecuteProc = std::function<void(TObject* Sender, int32_t ID, TScriptParameter& Parameter)>;
extern TScriptExecuteProc ScriptExecuteProc;

class TScriptItem : public TObject {
 public:
  explicit TScriptItem(TObject* owner = nullptr) : FOwner(owner) {}
  TScriptItem(const TScriptItem&) = delete;
  TScriptItem& operator=(const TScriptItem&) = delete;

  TObject* Owner() const { return FOwner; }  // the component owner; a plain back reference
  int32_t ID() const { return FID; }
  void SetID(int32_t id) { FID = id; }
  TScriptParameter& Parameter() { return FParameter; }
  const TScriptParameter& Parameter() const { return FParameter; }
  void SetParameter(const TScriptParameter& parameter) { FParameter.Assign(parameter); }
  TActionItem* ActionOwner() const { return FActionOwner; }
  void SetActionOwner(TActionItem* action) { FActionOwner = action; }
  TObject* ActualSender() const { return FActualSender; }
  void SetActualSender(TObject* sender) { FActualSender = sender; }

  // Shaped as a click handler: the sender is ignored, the hook gets ActualSender. Does nothing
  // without a hook. The hook may free this script (e.g. by loading another package); it must not
  // use Parameter after doing so.
  void Execute(TObject* sender = nullptr);
  void AddTextParameter(const std::string& s);
  // Copies ID and a deep copy of Parameter; ActionOwner and ActualSender stay as they are.
  void Assign(const TScriptItem& source);

  void SaveToStream(TStream& stream) const;
  // Reads a script item stream from the stream's position: wrong header raises EScriptItemErr;
  // every body block overwrites ID and appends its parameter items.
  void LoadFromStream(TStream& stream);

 private:
  TObject* FOwner = nullptr;
  int32_t FID = 0;
  TScriptParameter FParameter;
  TActionItem* FActionOwner = nullptr;
  TObject* FActualSender = nullptr;
};

class TActionItem : public TObject {
 public:
  explicit TActionItem(TObject* owner = nullptr) : FOwner(owner) {}
  TActionItem(const TActionItem&) = delete;
  TActionItem& operator=(const TActionItem&) = delete;

  TObject* Owner() const { return FOwner; }
  int32_t ID() const { return FID; }
  const std::string& Caption() const { return FCaption; }
  void SetCaption(std::string caption) { FCaption = std::move(caption); }

  // A new script owned by the action, with ActionOwner = this, appended and returned.
  TScriptItem& AddScript();
  void DeleteScript(int32_t index);
  void ClearScripts();  // from the last down to the first
  // Index from 0; outside 0 .. ScriptCount-1 throws std::out_of_range.
  TScriptItem& Scripts(int32_t index);
  const TScriptItem& Scripts(int32_t index) const;
  int32_t ScriptCount() const { return static_cast<int32_t>(FScripts.size()); }

  TActionGroup* ActionGroup() const { return FActionGroup; }
  // The first group an action joins gives it ID := group->NewActionID(); moving it on keeps the ID.
  // Only the back reference changes: no group's list is touched.
  void SetActionGroup(TActionGroup* group);

  // Replaces the scripts by copies of the source's and copies Caption; ID and ActionGroup stay.
  void Assign(const TActionItem& source);

  void SaveToStream(TStream& stream) const;
  // Reads an action item stream from the stream's position: wrong header raises EActionItemErr;
  // caption blocks overwrite ID and Caption, script blocks append scripts.
  void LoadFromStream(TStream& stream);

 private:
  TObject* FOwner = nullptr;
  int32_t FID = 0;
  std::string FCaption;
  std::vector<std::unique_ptr<TScriptItem>> FScripts;
  TActionGroup* FActionGroup = nullptr;
};

class TActionGroup : public TObject {
 public:
  explicit TActionGroup(TObject* owner = nullptr) : FOwner(owner) {}
  TActionGroup(const TActionGroup&) = delete;
  TActionGroup& operator=(const TActionGroup&) = delete;

  TObject* Owner() const { return FOwner; }
  const std::string& Caption() const { return FCaption; }
  void SetCaption(std::string caption) { FCaption = std::move(caption); }

  // A new action owned by the group, given a fresh ID unique within the group, appended and returned.
  TActionItem& AddAction();
  void DeleteAction(int32_t index);
  void ClearActions();  // from the last down to the first
  // Index from 0; outside 0 .. ActionCount-1 throws std::out_of_range.
  TActionItem& Actions(int32_t index);
  const TActionItem& Actions(int32_t index) const;
  int32_t ActionCount() const { return static_cast<int32_t>(FActions.size()); }

  // Draws Random(2147483647) until no action now in the group has that ID. Linear in the group's
  // size per draw, so a load of n actions costs O(n^2) comparisons; groups are small.
  int32_t NewActionID() const;

  void SaveToStream(TStream& stream) const;
  // Reads an action group stream from the stream's position. A wrong header returns at once and
  // leaves the group as it was; a stream too short to hold the header raises EReadError.
  void LoadFromStream(TStream& stream);

 private:
  TObject* FOwner = nullptr;
  std::string FCaption;
  std::vector<std::unique_ptr<TActionItem>> FActions;
};
