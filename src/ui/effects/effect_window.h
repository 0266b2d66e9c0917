#pragma once

#include <QComboBox>
#include <QStringList>
#include <vector>

#include "core/editing/observer_hub.h"
#include "core/editing/param_catalogue.h"
#include "core/memory/address_map.h"
#include "ui/widgets/editor_body.h"

class QMenu;
class QPushButton;
class QFontMetrics;
class QLabel;

namespace brenmar {

class RequestChain;
struct EffectRow;
struct ParamRow;
struct Session;

// A drop-down list of one effect field whose items the window gives (the MFX control sources,
// a type's control destinations, the reverb characters). The user's choice goes through the
// change path; the hub's reports select the item without sending anything.
class EffectListBox : public QComboBox {
  Q_OBJECT
 public:
  EffectListBox(Session& session, const ParamKey& key, QWidget* parent = nullptr);
  // New items; the shown value stays selected when the list still has it.
  void SetItems(const QStringList& items);
  int Value() const { return value_; }

 private:
  void Show(int value);

  ParamKey key_;
  int value_ = -1;
  bool following_ = false;
  WatchHandle watch_;
};

// The frame of the three effect editors (MFX, chorus, reverb). Each edits the block its effect
// group reaches now (EffectBlockOf: the edit mode and the performance's effect sources) and
// says whose in its caption. Activation fills it from the image and asks the instrument for the
// block; the hub's changes of that block move its controls, whole blocks refill it, and changes
// of other programs' effects leave it alone. Its Edit menu copies and pastes the block.
class EffectWindow : public EditorBody {
  Q_OBJECT
 public:
  EffectWindow(Session& session, RequestChain* chain, ParamGroup group, QWidget* parent = nullptr);

  void Activate() override;
  // The window from the image: caption, the type's rows, every value. Nothing is sent.
  void Fill();
  // The block shown, as of the last fill.
  const BlockRef& Shown() const { return shown_; }
  QMenu* EditMenu() const { return editMenu_; }
  QPushButton* ReceiveButton() const { return receive_; }

 protected:
  // Lays out the rows of a type (its page); called before the values are shown. False when
  // the type was shown already.
  virtual bool ShowType(int type) = 0;
  virtual void Copy() = 0;
  virtual void Paste() = 0;
  virtual bool CanPaste() const = 0;

  // The top bar: Edit menu button, Receive button, the effect's master switch (System common
  // `masterIndex`) and room for a type caption.
  QWidget* BuildTopBar(const QString& effectName, int masterIndex, const QString& receiveTip);
  // A caption and tooltip for a row of the shown type: the row's caption and its range as shown.
  static void DescribeRow(const ParamRow& controls, const EffectRow& row);
  // The width of a value label that shows every text of a row without cutting one.
  static int ValueWidth(const EffectRow& row, const QFontMetrics& metrics);

  Session& session_;
  RequestChain* chain_;
  ParamGroup group_;
  BlockRef shown_;
  std::vector<WatchHandle> watches_;

 private:
  void Receive();
  void FollowSources();

  bool filling_ = false;
  QMenu* editMenu_ = nullptr;
  class SwitchPicture* master_ = nullptr;
  int masterIndex_ = 0;
  QPushButton* receive_ = nullptr;
};

}  // namespace brenmar
