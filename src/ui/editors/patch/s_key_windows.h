#pragma once

#include "core/editing/observer_hub.h"
#include "ui/widgets/editor_body.h"

class QLabel;
class QTableView;

namespace brenmar {

class ClickLabel;
class RequestChain;
class SKeyModel;
struct Session;

// `G_Partial`: the key list of a multi-partial patch. Entering a row makes its S-Key current
// and asks the instrument for it; the cells edit the S-Keys in place.
class PartialWindow : public EditorBody {
  Q_OBJECT
 public:
  static constexpr const char* kName = "G_Partial";

  PartialWindow(Session& session, RequestChain* chain, QWidget* parent = nullptr);

  // Refills every row from the image, then asks for the current S-Key.
  void Activate() override;
  // Makes `sKey` current, shows it in the key label and requests it.
  void SelectSKey(int sKey);

  SKeyModel* Model() const { return model_; }
  QTableView* Grid() const { return grid_; }

 Q_SIGNALS:
  // A patch page by its ShowPatchPage code (the Split Key window).
  void OpenPage(int code);

 private:
  void ShowKey(int sKey);
  void RequestSKey();

  Session& session_;
  RequestChain* chain_;
  SKeyModel* model_ = nullptr;
  QTableView* grid_ = nullptr;
  ClickLabel* keyLabel_ = nullptr;
  bool following_ = false;
  WatchHandle currentWatch_;
};

// `G_Split`, "Split Key": the current S-Key's parameters from the catalogue, with the name of
// its sample.
class SplitKeyWindow : public EditorBody {
  Q_OBJECT
 public:
  static constexpr const char* kName = "G_Split";

  SplitKeyWindow(Session& session, RequestChain* chain, QWidget* parent = nullptr);

  void Activate() override;

 Q_SIGNALS:
  void OpenPage(int code);

 private:
  void UpdateCaption();

  Session& session_;
  RequestChain* chain_;
  QLabel* keyLabel_ = nullptr;
  ClickLabel* sampleName_ = nullptr;
  WatchHandle currentWatch_;
  WatchHandle sampleWatch_;
};

}  // namespace brenmar
