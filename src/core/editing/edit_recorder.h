#pragma once

#include <string>

#include "core/common/bytes.h"
#include "core/memory/address_map.h"

namespace brenmar {

struct Session;

// What the undo history hears from the change path. The history itself lives above the
// engine; the change path only knows this interface, through `Session::recorder` (null where
// nothing keeps a history, as in the command line).
class EditRecorder {
 public:
  virtual ~EditRecorder() = default;

  // The user (or a script) is about to write `after` at `offset` of block `ref`; the image
  // still holds the bytes before. Writes that change nothing are not kept.
  virtual void WillWrite(const BlockRef& ref, int offset, ByteView after, const void* source) = 0;
  // One gesture: every write between the outermost Begin and its End is one step. `text`
  // names it ("Paste"); empty, the first parameter written names it.
  virtual void BeginStep(const std::string& text) = 0;
  virtual void EndStep() = 0;
  // A whole block from the instrument is about to be stored (never our own data looped back).
  virtual void WillReceive(const BlockRef& ref, int offset, ByteView data) = 0;
  // A block was loaded from a file into the image: the slot holds another sound now.
  virtual void Loaded(const BlockRef& ref) = 0;
  // Another program was chosen for a slot (selected, or a part's program changed): whatever
  // the slot's history holds belongs to the sound before.
  virtual void Replaced(Area area, int slot) = 0;
  // The image is about to be used as the user's sound (saved, written, transmitted, copied):
  // a comparison with the stored sound ends first.
  virtual void Settle() = 0;
};

// The recorder's calls where a session may have none.
void BeginEditStep(Session& session, const std::string& text = {});
void EndEditStep(Session& session);
void SettleEdits(Session& session);

// One gesture for the life of the scope.
class EditStepScope {
 public:
  explicit EditStepScope(Session& session, const std::string& text = {});
  ~EditStepScope();
  EditStepScope(const EditStepScope&) = delete;
  EditStepScope& operator=(const EditStepScope&) = delete;

 private:
  Session& session_;
};

}  // namespace brenmar
