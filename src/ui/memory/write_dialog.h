#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>

#include <QDialog>

#include "core/clipboard/send_queue.h"
#include "core/engine/transmitter.h"
#include "core/editing/session.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

namespace brenmar {

// The unit a write button hands over by its length: 1581 performance, 2004 patch, 17282 rhythm.
std::optional<UnitKind> UnitKindForLength(std::size_t unitLength);
std::size_t UnitLengthOf(UnitKind kind);

// The Write dialog "WriteToXV": renames the unit being edited and writes it into a chosen user
// location of the instrument. The write itself runs through the send queue after the dialog has
// closed (the unit is fetched again from the instrument first). Its Verify box starts as the
// user left it last time (checked the first time), kept in the data folder.
class WriteDialog : public QDialog {
  Q_OBJECT
 public:
  WriteDialog(Session& session, UserWriter& writer, SendQueue& queue, UnitKind kind, std::filesystem::path dataFolder,
              QWidget* parent = nullptr);

  // Chooses user location `location` (0-based) as a pick in the list does; out of range chooses
  // none.
  void ChooseLocation(int location);

  QLineEdit* NameBox() const { return name_; }
  QComboBox* Locations() const { return locations_; }
  QLabel* LocationLabel() const { return locationLabel_; }
  QCheckBox* VerifyBox() const { return verify_; }
  // What happened to the choice file, when something did; hidden otherwise.
  QLabel* Notice() const { return notice_; }

 private:
  void OnWrite();

  Session& session_;
  UserWriter& writer_;
  SendQueue& queue_;
  UnitKind kind_;
  QLineEdit* name_ = nullptr;
  QComboBox* locations_ = nullptr;
  QLabel* locationLabel_ = nullptr;
  QCheckBox* verify_ = nullptr;
  QLabel* notice_ = nullptr;
  std::filesystem::path dataFolder_;
};

}  // namespace brenmar
