#pragma once

#include <functional>
#include <memory>
#include <vector>
#include <string>

#include <QDialog>

#include "core/link/instrument_search.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace brenmar {

// "Find": the instrument search with its progress, the pairs found ("In / Out / Device ID")
// as they answer, STOP while it runs and Close afterwards. Choosing a pair (double-click or
// "Use") hands it to `onChosen` and closes the dialog.
class FindDialog : public QDialog {
  Q_OBJECT
 public:
  FindDialog(MidiPortProvider& provider, Scheduler& scheduler, std::function<void(const FoundInstrument&)> onChosen,
             QWidget* parent = nullptr);
  ~FindDialog() override;

  // An output the caller has open is asked through it instead of opening it twice.
  // Only this one: an earlier loan is taken back.
  void Lend(const std::string& outputName, MidiOutput* output) {
    search_.ClearLoans();
    if (output) search_.Lend(outputName, output);
  }
  // Starts a search (the dialog shows itself).
  void Start();
  // As STOP: the search ends and its ports are closed; the dialog stays with what it found.
  void Stop() { search_.Stop(); }

  QTableWidget* Table() const { return table_; }
  QProgressBar* Progress() const { return bar_; }
  QLabel* StatusText() const { return status_; }
  QPushButton* StopButton() const { return stop_; }
  QPushButton* UseButton() const { return use_; }
  bool Running() const { return search_.Running(); }

 public Q_SLOTS:
  void reject() override;

 private:
  void Use();
  void OnDone(const InstrumentSearch::Result& result);

  InstrumentSearch search_;
  std::function<void(const FoundInstrument&)> onChosen_;
  std::vector<FoundInstrument> found_;
  QTableWidget* table_ = nullptr;
  QProgressBar* bar_ = nullptr;
  QLabel* status_ = nullptr;
  QPushButton* stop_ = nullptr;
  QPushButton* use_ = nullptr;
};

}  // namespace brenmar
