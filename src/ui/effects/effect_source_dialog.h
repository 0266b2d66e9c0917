#pragma once

#include <QDialog>

#include "core/editing/observer_hub.h"

class QTableWidget;
class QPushButton;

namespace brenmar {

struct Session;

// The effect source dialog ("D_FxSource"): whose effect the performance's MFX 1..3, chorus or
// reverb uses (performance common 48..52: 0 the performance, n part n). A click on a row sets
// the value through the change path (shown, stored, sent) and the dialog stays open so that
// several sources can be tried; the grid follows every change of the value while it is open,
// from the user, the instrument or a refill. "OK" closes it.
class EffectSourceDialog : public QDialog {
  Q_OBJECT
 public:
  static constexpr const char* kName = "D_FxSource";

  // `kind` is the performance common index 48..52.
  EffectSourceDialog(Session& session, int kind, QWidget* parent = nullptr);

  // "Select MFX 2 Source", "Select Chorus Source", "Select Reverb Source".
  static QString CaptionFor(int kind);
  QTableWidget* Grid() const { return grid_; }
  QPushButton* OkButton() const { return ok_; }
  int Kind() const { return kind_; }


 private:
  void ShowValue(int value);

  Session& session_;
  int kind_;
  QTableWidget* grid_ = nullptr;
  QPushButton* ok_ = nullptr;
  bool following_ = false;
  WatchHandle watch_;
};

}  // namespace brenmar
