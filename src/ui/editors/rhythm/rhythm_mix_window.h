#pragma once

#include <array>
#include <vector>

#include "core/editing/observer_hub.h"
#include "ui/widgets/editor_body.h"

class QLabel;
class QListWidget;
class QScrollBar;
class QSlider;

namespace brenmar {

struct Session;

// `R_pMix`, "Rhythm Parameter Mix": one rhythm tone parameter for sixteen keys at a time. Each
// row's slider edits its own key; the rows follow changes made anywhere else.
class RhythmMixWindow : public EditorBody {
  Q_OBJECT
 public:
  static constexpr const char* kName = "R_pMix";
  static constexpr const char* kCaption = "Rhythm Parameter Mix";
  static constexpr int kRows = 16;

  explicit RhythmMixWindow(Session& session, QWidget* parent = nullptr);

  void Activate() override;
  // The tone indexes the list offers, in list order.
  static const std::vector<int>& Indexes();
  // Shows list entry `entry` for the keys from `top` (0..72) on.
  void Choose(int entry);
  void ScrollTo(int top);
  int Index() const { return index_; }
  int Top() const { return top_; }

  QListWidget* List() const { return list_; }
  QScrollBar* ScrollBar() const { return scroll_; }
  QSlider* Slider(int row) const { return rows_[static_cast<std::size_t>(row)].slider; }
  QLabel* ValueLabel(int row) const { return rows_[static_cast<std::size_t>(row)].value; }
  QLabel* NameLabel(int row) const { return rows_[static_cast<std::size_t>(row)].name; }
  QLabel* KeyLabel(int row) const { return rows_[static_cast<std::size_t>(row)].key; }

 private:
  struct Row {
    QLabel* key = nullptr;
    QLabel* note = nullptr;
    QLabel* name = nullptr;
    QLabel* value = nullptr;
    QSlider* slider = nullptr;
  };
  void Fill();
  void Watch();
  int RowOfKey(int key) const;

  Session& session_;
  QListWidget* list_ = nullptr;
  QLabel* title_ = nullptr;
  QScrollBar* scroll_ = nullptr;
  std::array<Row, kRows> rows_{};
  int index_ = -1;
  int top_ = 0;
  bool filling_ = false;
  WatchHandle valueWatch_;
  WatchHandle nameWatch_;
};

}  // namespace brenmar
