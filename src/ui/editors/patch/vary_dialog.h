#pragma once

#include <QDialog>

#include "core/editing/program_clipboards.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSlider;
class QSpinBox;

namespace brenmar {

struct Session;

// "Vary…" of the patch and rhythm windows: the edited patch or rhythm set randomized in the
// chosen sections by an amount of each parameter's range, or blended toward another (a user
// program or the clipboard, which also holds what a librarian copied). Each press is one undo
// step, sent as one data set per changed range of a block. The dialog stays open for another
// try; Ctrl+Z takes the last one back.
class VaryDialog : public QDialog {
  Q_OBJECT
 public:
  VaryDialog(Session& session, ProgramFamily family, QWidget* parent = nullptr);

  // Randomizes with the dialog's choices; false (and a reason in the result line) when no
  // section is chosen or nothing changed.
  bool RandomizeNow();
  // Blends toward the chosen source; false when there is none.
  bool BlendNow();

  QListWidget* SectionList() const { return sections_; }
  QSlider* Amount() const { return amount_; }
  QSpinBox* Seed() const { return seed_; }
  QComboBox* Source() const { return source_; }
  QSlider* BlendAmount() const { return blendAmount_; }
  QLabel* Result() const { return result_; }

 private:
  QWidget* BuildRandomize();
  QWidget* BuildBlend();
  void FillSources();
  Bytes EditedUnit() const;
  void Report(const std::string& text);

  Session& session_;
  ProgramFamily family_;
  QListWidget* sections_ = nullptr;
  QCheckBox* names_ = nullptr;
  QCheckBox* waves_ = nullptr;
  QCheckBox* switches_ = nullptr;
  QSlider* amount_ = nullptr;
  QSpinBox* seed_ = nullptr;
  QComboBox* source_ = nullptr;
  QSlider* blendAmount_ = nullptr;
  QLabel* result_ = nullptr;
};

// Shows the dialog of `family` over `parent`, the one already open or a new one.
VaryDialog* OpenVaryDialog(Session& session, ProgramFamily family, QWidget* parent);

}  // namespace brenmar
