#pragma once

#include <array>
#include <functional>
#include <vector>

#include <QGroupBox>

#include "core/editing/observer_hub.h"
#include "core/memory/address_map.h"

class QLabel;

namespace brenmar {

class RequestChain;
struct Session;

// Calls `changed` whenever an effect block's type, levels or outputs change in any program,
// or a whole effect block is stored: what the summaries of the patch, rhythm and performance
// windows show.
void WatchEffectSummaries(ObserverHub& hub, std::vector<WatchHandle>& watches, const std::function<void()>& changed);

// The "Effects" box of the patch and rhythm windows: what the edited program's multi-effect,
// chorus and reverb do, read from the image, beside the system's three master switches. A
// click on a summary opens that effect's window; a click on a heading asks the instrument for
// the block.
class EffectSummaryPanel : public QGroupBox {
  Q_OBJECT
 public:
  // `prefix` names the labels ("PatchMfx0", "RhythmChorus1"); `blockOf` gives the edited
  // program's block for a block code (kBlockMfx, kBlockChorus, kBlockReverb).
  EffectSummaryPanel(Session& session, RequestChain* chain, const QString& prefix,
                     std::function<BlockRef(int blockCode)> blockOf, QWidget* parent = nullptr);

  // Shows the summaries from the image.
  void Refresh();

 Q_SIGNALS:
  // An effect window by its name ("H_MFX", "H_Chorus", "H_Revb").
  void OpenWindow(const QString& name);

 private:
  Session& session_;
  RequestChain* chain_;
  std::function<BlockRef(int)> blockOf_;
  std::array<QLabel*, 5> mfx_{};
  std::array<QLabel*, 4> chorus_{};
  std::array<QLabel*, 3> reverb_{};
  std::vector<WatchHandle> watches_;
};

}  // namespace brenmar
