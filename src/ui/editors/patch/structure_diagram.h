#pragma once

#include <QWidget>

namespace brenmar {

// The signal path of a structure type for one pair of tones: wave generator, filter and
// amplifier of each tone, where they meet (mix, booster or ring modulator) and what follows.
// Painted, so it stays sharp at any scale and takes its colours from the palette.
class StructureDiagram : public QWidget {
  Q_OBJECT
 public:
  // `firstTone` is 1 for the pair of tones 1-2, 3 for tones 3-4.
  explicit StructureDiagram(int firstTone, QWidget* parent = nullptr);

  void SetType(int value);
  int Type() const { return type_; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void Describe();

  int firstTone_;
  int type_ = 0;
};

}  // namespace brenmar
