#pragma once

#include <vector>

#include "core/editing/observer_hub.h"
#include "ui/widgets/editor_body.h"

namespace brenmar {

class RequestChain;
struct Session;

// "Patch Common Output" (`F_ComOut`): every common value of the edited patch from the structure
// type to the bend range, with sliders, menus and switches as the catalogue has them.
class CommonOutputWindow : public EditorBody {
  Q_OBJECT
 public:
  static constexpr const char* kName = "F_ComOut";
  static constexpr const char* kCaption = "Patch Common Output";

  CommonOutputWindow(Session& session, RequestChain* chain, QWidget* parent = nullptr);
  void Activate() override;

 private:
  Session& session_;
  RequestChain* chain_;
};

// "Patch Matrix Control" (`F_PchMatrix`): the four matrix controls, each a source and four
// destinations with their sensitivities.
class MatrixWindow : public EditorBody {
  Q_OBJECT
 public:
  static constexpr const char* kName = "F_PchMatrix";
  static constexpr const char* kCaption = "Patch Matrix Control";

  MatrixWindow(Session& session, RequestChain* chain, QWidget* parent = nullptr);
  void Activate() override;

 private:
  Session& session_;
  RequestChain* chain_;
};

}  // namespace brenmar
