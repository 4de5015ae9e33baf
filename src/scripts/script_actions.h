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
#include "scripts/scripts_layer.h"

namespace jig::scripts {

// Parameter item kinds the system creates; any other kind read from a stream is kept unchanged.
namespace argument_kind {
constexpr int32_t kInteger = 1;  // Data is a 4-byte little-endian signed integer
constexpr int32_t kText = 2;     // Data is the bytes of a single-byte string, no prefix, no terminator
}  // namespace argument_kind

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

class ScriptArgumentError : public Error {
 public:
  using Error::Error;
};
class ScriptCallError : public Error {
 public:
  using Error::Error;
};
class ScriptActionError : public Error {
 public:
  using Error::Error;
};

// One parameter item. The stored Size field is Data's length; keeping it as a method means the two
// can never disagree.
struct ScriptArgument {
  int32_t kind = 0;
  std::vector<uint8_t> data;
  int32_t size() const { return static_cast<int32_t>(data.size()); }
};

// The ordered list of owned parameter items of one script.
class ScriptArguments : public EventSender {
 public:
  ScriptArguments() = default;
  ScriptArguments(const ScriptArguments&) = delete;
  ScriptArguments& operator=(const ScriptArguments&) = delete;

  // Appends an item holding a copy of size bytes from data (size >= 0; data may be null when size is 0).
  ScriptArgument& append(int32_t kind, int32_t size, const void* data);
  // Appends an item that takes over data (at most 2^31 - 1 bytes).
  ScriptArgument& append(int32_t kind, std::vector<uint8_t> data);
  void removeAt(int32_t index);
  void clear();  // deletes from the last item down to the first
  // Index from 0; an index outside 0 .. count() - 1 is a caller's bug and throws std::out_of_range.
  ScriptArgument& at(int32_t index);
  const ScriptArgument& at(int32_t index) const;
  int32_t count() const { return static_cast<int32_t>(m_items.size()); }
  // Clear, then copies of all source items in order. Assigning a list to itself keeps it.
  void assign(const ScriptArguments& source);

  void writeTo(ByteStream& stream) const;
  // Appends the items of a script parameter stream read from the stream's position. A wrong header
  // raises ScriptArgumentError; a stream that ends early raises ReadError, keeping the items read so far.
  void readFrom(ByteStream& stream);

 private:
  std::vector<std::unique_ptr<ScriptArgument>> m_items;
};

class ScriptAction;
class ScriptActionList;

// What running a script calls: the script's actualSender, ID and its own Parameter object. The
// owner of the scripts (the main window) hands its dispatcher to ScriptCall::execute.
using ScriptExecutor = std::function<void(EventSender* sender, int32_t id, ScriptArguments& parameter)>;

class ScriptCall : public EventSender {
 public:
  explicit ScriptCall(EventSender* owner = nullptr) : m_owner(owner) {}
  ScriptCall(const ScriptCall&) = delete;
  ScriptCall& operator=(const ScriptCall&) = delete;

  EventSender* owner() const { return m_owner; }  // the component owner; a plain back reference
  int32_t id() const { return m_fid; }
  void setId(int32_t id) { m_fid = id; }
  ScriptArguments& arguments() { return m_parameter; }
  const ScriptArguments& arguments() const { return m_parameter; }
  void setParameter(const ScriptArguments& parameter) { m_parameter.assign(parameter); }
  ScriptAction* actionOwner() const { return m_actionOwner; }
  void setActionOwner(ScriptAction* action) { m_actionOwner = action; }
  EventSender* actualSender() const { return m_actualSender; }
  void setActualSender(EventSender* sender) { m_actualSender = sender; }

  // Calls the executor with actualSender; does nothing when it is empty. The executor may free
  // this script (e.g. by loading another package); it must not use Parameter after doing so.
  void execute(const ScriptExecutor& executor);
  void addTextParameter(const std::string& s);
  // Copies ID and a deep copy of Parameter; actionOwner and actualSender stay as they are.
  void assign(const ScriptCall& source);

  void writeTo(ByteStream& stream) const;
  // Reads a script item stream from the stream's position: wrong header raises ScriptCallError;
  // every body block overwrites ID and appends its parameter items.
  void readFrom(ByteStream& stream);

 private:
  EventSender* m_owner = nullptr;
  int32_t m_fid = 0;
  ScriptArguments m_parameter;
  ScriptAction* m_actionOwner = nullptr;
  EventSender* m_actualSender = nullptr;
};

class ScriptAction : public EventSender {
 public:
  explicit ScriptAction(EventSender* owner = nullptr) : m_owner(owner) {}
  ScriptAction(const ScriptAction&) = delete;
  ScriptAction& operator=(const ScriptAction&) = delete;

  EventSender* owner() const { return m_owner; }
  int32_t id() const { return m_fid; }
  const std::string& caption() const { return m_caption; }
  void setCaption(std::string caption) { m_caption = std::move(caption); }

  // A new script owned by the action, with actionOwner = this, appended and returned.
  ScriptCall& addScript();
  void deleteScript(int32_t index);
  void clearScripts();  // from the last down to the first
  // Index from 0; outside 0 .. scriptCount() - 1 throws std::out_of_range.
  ScriptCall& scripts(int32_t index);
  const ScriptCall& scripts(int32_t index) const;
  int32_t scriptCount() const { return static_cast<int32_t>(m_scripts.size()); }

  ScriptActionList* actionGroup() const { return m_actionGroup; }
  // The first group an action joins gives it ID := group->newActionId(); moving it on keeps the ID.
  // Only the back reference changes: no group's list is touched.
  void setActionGroup(ScriptActionList* group);

  // Replaces the scripts by copies of the source's and copies Caption; ID and ActionGroup stay.
  void assign(const ScriptAction& source);

  void writeTo(ByteStream& stream) const;
  // Reads an action item stream from the stream's position: wrong header raises ScriptActionError;
  // caption blocks overwrite ID and Caption, script blocks append scripts.
  void readFrom(ByteStream& stream);

 private:
  EventSender* m_owner = nullptr;
  int32_t m_fid = 0;
  std::string m_caption;
  std::vector<std::unique_ptr<ScriptCall>> m_scripts;
  ScriptActionList* m_actionGroup = nullptr;
};

class ScriptActionList : public EventSender {
 public:
  explicit ScriptActionList(EventSender* owner = nullptr) : m_owner(owner) {}
  ScriptActionList(const ScriptActionList&) = delete;
  ScriptActionList& operator=(const ScriptActionList&) = delete;

  EventSender* owner() const { return m_owner; }
  const std::string& caption() const { return m_caption; }
  void setCaption(std::string caption) { m_caption = std::move(caption); }

  // A new action owned by the group, given a fresh ID unique within the group, appended and returned.
  ScriptAction& addAction();
  void deleteAction(int32_t index);
  void clearActions();  // from the last down to the first
  // Index from 0; outside 0 .. actionCount() - 1 throws std::out_of_range.
  ScriptAction& actions(int32_t index);
  const ScriptAction& actions(int32_t index) const;
  int32_t actionCount() const { return static_cast<int32_t>(m_actions.size()); }

  // Draws randomBelow(2147483647) until no action now in the group has that ID. Linear in the group's
  // size per draw, so a load of n actions costs O(n^2) comparisons; groups are small.
  int32_t newActionId() const;

  void writeTo(ByteStream& stream) const;
  // Reads an action group stream from the stream's position. A wrong header returns at once and
  // leaves the group as it was; a stream too short to hold the header raises ReadError.
  void readFrom(ByteStream& stream);

 private:
  EventSender* m_owner = nullptr;
  std::string m_caption;
  std::vector<std::unique_ptr<ScriptAction>> m_actions;
};

}  // namespace jig::scripts
