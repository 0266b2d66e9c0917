#pragma once

#include <array>
#include <filesystem>
#include <functional>

#include <QDialog>
#include <QString>

#include "core/files/settings.h"
#include "ui/files/data_file_dialogs.h"

class QComboBox;
class QListWidget;
class QPushButton;

namespace brenmar {

struct Session;

// "Expansion Boards Setup": which board sits in each of the eight slots, and the sample name
// file. A choice is stored into the settings' slot at once (board and bank select values); the
// settings file gets it at its next write. Closing rebuilds the expansion name groups, the
// board wave lists and the sample names.
class ExpansionBoardsDialog : public QDialog {
  Q_OBJECT
 public:
  static constexpr const char* kTitle = "Expansion Boards Setup";

  ExpansionBoardsDialog(Session& session, Settings& settings, std::filesystem::path dataFolder, FileChooser chooser,
                        std::function<void(bool paused)> pauseInput, QWidget* parent = nullptr);

  QComboBox* SlotList(int slot) const { return slots_[static_cast<std::size_t>(slot)]; }
  QListWidget* SampleList() const { return samples_; }
  QPushButton* LoadButton() const { return load_; }
  QPushButton* ExitButton() const { return exit_; }

  // "Load": asks for a sample name file; a usable one is kept and listed.
  void LoadSampleFile();

 Q_SIGNALS:
  // The name tables were rebuilt: bank lists reload from them.
  void BanksRebuilt();

 public:
  void done(int result) override;

 private:
  void FillSamples();
  void Choose(int slot, int board);

  Session& session_;
  Settings& settings_;
  std::filesystem::path dataFolder_;
  FileChooser chooser_;
  std::function<void(bool)> pauseInput_;
  std::array<QComboBox*, kExpansionSlots> slots_{};
  QListWidget* samples_ = nullptr;
  QPushButton* load_ = nullptr;
  QPushButton* exit_ = nullptr;
};

}  // namespace brenmar
