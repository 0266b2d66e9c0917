#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/common/bytes.h"
#include "core/editing/change_origin.h"
#include "core/editing/observer_hub.h"
#include "core/editing/param_catalogue.h"

namespace brenmar {

struct Session;
enum class Mode : int;

// Every edit takes the same path: the image, the display text in every window that shows the
// parameter (through the session's hub; the image already holds the value when they hear of
// it), and one DT1 unless views are being filled (`SuppressSend`) or the change came from the
// instrument. Patch and rhythm edits go to the slot being edited
// (`EditSlot`: the current part in Performance mode, slot 32 otherwise).
//
// The operations do not limit values: sliders and menus do. A value that does not fit its
// bytes (above 127 for a single byte) is shown but neither stored nor sent, so nothing above
// 127 ever reaches the wire. They return false when the index names no parameter or the value
// was not stored.

// Whether a group's edits are sent in a mode. Patch edits are not sent in Rhythm mode, rhythm
// common edits not in Patch mode; everything else is sent in every mode.
bool SendsInMode(ParamGroup group, Mode mode);

bool SetPatchCommonParam(Session& session, int index, int value);
bool SetTmtParam(Session& session, int index, int value);
bool SetToneParam(Session& session, int tone, int index, int value);
// S-Key edits are stored and sent like patch tone edits; the sample number (index 0) is the
// four-nibble value of indexes 0..3.
bool SetSKeyParam(Session& session, int sKey, int index, int value);
// Sends S-Key bytes at index `index` of S-Key `sKey` of the edited patch, as given.
bool SendSKeyParam(Session& session, int sKey, int index, ByteView data);
bool SetRhythmCommonParam(Session& session, int index, int value);
// Every rhythm tone index except the four wave blocks (33..148).
bool SetRhythmToneParam(Session& session, int key, int index, int value);
// Indexes 33..148: the four wave blocks of a rhythm tone.
bool SetRhythmWaveParam(Session& session, int key, int index, int value);

// Names: twelve characters, cut or padded with blanks.
bool SetPatchName(Session& session, std::string_view name);
bool SetRhythmName(Session& session, std::string_view name);
bool SetRhythmToneName(Session& session, int key, std::string_view name);

// The wave block of a patch tone at tone index 39 (9 or 13 bytes: group type, group id, left
// wave, and right wave for 13). Shows the group and wave names, stores, sends. A block of
// another length or with a byte above 127 is refused.
bool SetToneWave(Session& session, int slot, int tone, ByteView bytes);
// The same for wave `wave` (0..3) of a rhythm tone, at tone index 34 + 29 * wave.
bool SetRhythmToneWave(Session& session, int slot, int key, int wave, ByteView bytes);

// The index of the group type byte of the wave block a wave number parameter at `index`
// belongs to (a patch tone's, or one of a rhythm tone's four); -1 for any other parameter.
int WaveGroupTypeIndex(ParamGroup group, int index);

// The name of wave `number` (0 = none) of a wave group (0 internal, 1 SR-JV80, 2 SRX,
// 3 samples); empty when the list has no such entry.
std::string WaveNameOf(const Session& session, int groupType, int number);
// The way back: the wave number (0 for no wave) whose WaveNameOf is `text`, compared as
// display_parse.h describes (the lowest where names repeat); none for a name the group's list
// does not hold. Walks the group's list, as the names can change while the program runs.
std::optional<int> WaveNumberOf(const Session& session, int groupType, std::string_view text);
// The text the windows show for `value` of `def` in `block` of the session's images: an
// effect block's entries under the block's type (the type byte under the value itself), wave
// numbers by the list their wave block's group type names, everything else by DisplayText.
std::string ValueTextIn(const Session& session, const BlockRef& block, const ParamDef& def, int value);

// Plays (status 144) or releases (128) the current rhythm key with the play velocity of the
// session's note player: in Performance mode on the receive channel of the current part, in
// Rhythm mode on the play channel; in Patch mode nothing is sent.
bool AuditionKey(Session& session, int status);
// The same for rhythm key `key` (0..87), whichever key is current.
bool AuditionKeyAt(Session& session, int key, int status);
// Plays (144) or releases (128) MIDI note `note` on the play channel with the play velocity, in
// every mode: the S-Key list's audition of a key.
bool AuditionNote(Session& session, int note, int status);

// The one way into the change path: a parameter of the edited area by its key, from anywhere
// (a control, a grid, the mixer, a drag, later undo and scripts). A key with the current
// instance follows CurrentTone, CurrentKey, CurrentSKey or CurrentPart at the time of the
// change. Shows the value in every view (each follows except `source`, the control that made
// it), stores it and, for an origin that sends and unless views are being filled, sends it as
// one DT1. Returns false when nothing was stored (no such parameter, a value that does not fit,
// or a rule of the parameter refused it).
bool SetParam(Session& session, const ParamKey& key, int value, ChangeOrigin origin = ChangeOrigin::User,
              const void* source = nullptr);
// The same for a name parameter (index 0 of a group that has one).
bool SetParamName(Session& session, const ParamKey& key, std::string_view name,
                  ChangeOrigin origin = ChangeOrigin::User, const void* source = nullptr);
// The instance a key stands for now.
int InstanceOf(const Session& session, const ParamKey& key);

// The change at an explicit place: used by the operations above, by view fills and by
// received changes. `views` false writes the image (and sends) without touching windows;
// `store` false shows the value without writing or sending it.
struct ParamTarget {
  ParamGroup group = ParamGroup::PatchCommon;
  int slot = 0;
  int instance = 0;
  bool views = true;
  bool store = true;  // false: show only (fills from the image itself)
  // A user change made while views are being filled (`SuppressSend`) counts as a fill.
  ChangeOrigin origin = ChangeOrigin::User;
  const void* source = nullptr;  // the control that made the change
  // The area of an effect group's block (the effect groups live in every temporary area);
  // unset, the group's own area.
  std::optional<Area> area = std::nullopt;
};
bool ChangeParam(Session& session, const ParamTarget& target, int index, int value);
bool ChangeName(Session& session, const ParamTarget& target, std::string_view name);
bool ChangeWaveBlock(Session& session, const ParamTarget& target, int index, ByteView bytes);

// The image block of a target (area by group, slot, block code, instance).
BlockRef BlockOfTarget(const ParamTarget& target);
// The target of a block (an effect block keeps its area).
ParamTarget TargetOfBlock(ParamGroup group, const BlockRef& block, bool views);
// The edited slot's target for a group and instance; for the effect groups the block the
// effect editors edit now (effect_targets.h).
ParamTarget EditedTarget(const Session& session, ParamGroup group, int instance);

}  // namespace brenmar
