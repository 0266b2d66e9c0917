#pragma once

#include "ui/widgets/editor_body.h"

class QPushButton;

namespace brenmar {

class RequestChain;
struct Session;

// The body of "Performance Midi Filters" (`D_MidiFilter`): for each of the 16 MIDI channels of
// the temporary performance, which kinds of message it receives (a switch picture each) and its
// velocity curve (a value that steps on a click). Every cell is built from the catalogue and
// follows the hub, so the instrument's own edits show here too.
class MidiFilterWindow : public EditorBody {
  Q_OBJECT
 public:
  static constexpr const char* kName = "D_MidiFilter";
  static constexpr const char* kCaption = "Performance Midi Filters";
  static constexpr int kChannels = 16;

  // `chain` may be null (no link): the window then only shows and edits the image.
  MidiFilterWindow(Session& session, RequestChain* chain, QWidget* parent = nullptr);

  // Shows the 16 channels from the image, then asks the instrument for them.
  void Activate() override;
  // The "Receive" button: the 16 MIDI blocks, one after the other.
  void RequestFilters();

  QPushButton* ReceiveButton() const { return receive_; }

 private:
  QWidget* BuildTable();

  Session& session_;
  RequestChain* chain_;
  QPushButton* receive_ = nullptr;
};

}  // namespace brenmar
