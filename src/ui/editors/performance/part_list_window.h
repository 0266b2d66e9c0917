#pragma once

#include "ui/widgets/editor_body.h"

class QLabel;
class QMdiSubWindow;
class QPushButton;
class QSlider;
class QTableView;

namespace brenmar {

class ProgramCommands;

class ClickLabel;
class PartListModel;
class RequestChain;
struct Session;

// The body of the part list `D_PartList`: the 32 parts of the temporary performance in one
// grid, and one slider for the selected cell. Choosing a part makes it the current part, whose
// patch or rhythm set the editors then show.
class PartListWindow : public EditorBody {
  Q_OBJECT
 public:
  // The Edit menu (the current part: right button, Ctrl+C, Ctrl+V) and the Receive button go through
  // these commands.
  void SetCommands(ProgramCommands* commands);
  static constexpr const char* kName = "D_PartList";
  static constexpr const char* kCaption = "Part List";

  // `chain` may be null (no link): the window then shows and edits the image only.
  PartListWindow(Session& session, RequestChain* chain, QWidget* parent = nullptr);

  // Refills every row from the image; runs when the window is activated.
  void Activate() override;
  // "Receive": the 32 parts from the instrument, one after the other.
  void ReceiveParts();
  // Makes the cell of `part` and parameter `offset` the selected one (as a click does).
  void SelectCell(int part, int column);

  PartListModel* Model() const { return model_; }
  QTableView* Grid() const { return grid_; }
  QSlider* Slider() const { return slider_; }
  QLabel* ValueLabel() const;
  QLabel* Description() const { return desc_; }
  int SelectedPart() const;
  int SelectedOffset() const;

 Q_SIGNALS:
  // The "Tp" cell or the "Edit" button: the patch (2) or rhythm (3) navigator of the part.
  void OpenNavigator(int kind);
  // A program cell was chosen: the patch or rhythm set selector for the part.
  void OpenProgramSelector(int part);

 private:
  void OnCellEntered(const QModelIndex& index);
  void OnSliderChanged(int value);
  void OnParamChanged(int part, int offset, int value, const QString& text, const void* source);
  void EditPart();

  Session& session_;
  RequestChain* chain_;
  ProgramCommands* commands_ = nullptr;
  PartListModel* model_ = nullptr;
  QTableView* grid_ = nullptr;
  QLabel* desc_ = nullptr;
  QSlider* slider_ = nullptr;
  ClickLabel* value_ = nullptr;
  QPushButton* edit_ = nullptr;
  QPushButton* receive_ = nullptr;
  bool following_ = false;
};

}  // namespace brenmar
