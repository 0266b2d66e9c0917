#pragma once

#include <QComboBox>
#include <QString>

#include "core/editing/observer_hub.h"
#include "core/memory/address_map.h"
#include "ui/widgets/param_widgets.h"

namespace brenmar {

class RequestChain;
struct Session;

inline ParamKey PatchCommonKey(int index) { return ParamKey{ParamGroup::PatchCommon, 0, index}; }
inline ParamKey TmtKey(int index) { return ParamKey{ParamGroup::Tmt, 0, index}; }

// The patch the editor works on: the current part's in Performance mode, the temporary patch
// otherwise.
int EditedPatchSlot(const Session& session);
// A block of the edited patch (common, MFX, chorus, reverb, the TMT).
BlockRef EditedPatchBlock(const Session& session, int blockCode);
// "[Part 3] Tone Mix Table" in Performance mode, the plain caption otherwise.
QString PatchPageCaption(const Session& session, const QString& caption);
// Shows the group's block of the edited patch from the image, sending nothing, then asks the
// instrument for it (when there is a link).
void FillAndRequest(Session& session, RequestChain* chain, ParamGroup group, int blockCode);

// A drop-down list whose position is the value (the matrix sources and destinations): every
// item of the entry's list, empty lines included, so that positions and values never drift
// apart. Only the user's choice goes through the change path; the hub moves it otherwise.
class ParamList : public QComboBox {
  Q_OBJECT
 public:
  ParamList(Session& session, const ParamKey& key, ChangeFn change, QWidget* parent = nullptr);

 protected:
  void wheelEvent(QWheelEvent* event) override;

 private:
  WatchHandle watch_;
};

// "Keyboard Zone Fade Width Lower" from "Tone 2 Keyboard Zone Fade Width Lower", "Destination 1"
// from "Matrix 3 Destination 1": the part of a catalogue label after its first `words` words, for
// headings that stand for several rows.
QString LabelTail(const ParamDef& def, int words);

}  // namespace brenmar
