/*
 * Sets up the program's look: a dark palette for Fusion, and a proxy style that repaints checked
 * push buttons and slider grooves and tick marks over whatever base style it wraps.
 * InstallProgramStyle wraps the application's current style, once. ApplyNamedPalette puts a fresh
 * wrapper around Fusion and then sets the palette, so a light palette is read from the style just
 * installed. The proxy takes over only the drawing cases it recognises and passes every other call
 * to the wrapped style unchanged.
 */
#include "ui/shell/palette.h"

#include <algorithm>

#include <QApplication>
#include <QPainter>
#include <QPalette>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QStyleOptionSlider>

namespace brenmar {

namespace {

// Starts from a default palette and sets each colour role the widgets draw with, for all colour
// groups at once. Only the three text roles get their own Disabled colour, so disabled labels and
// buttons dim while their backgrounds stay the same.
QPalette DarkPalette() {
  QPalette p;
  const QColor window(0x2b, 0x2d, 0x30);
  const QColor base(0x1e, 0x1f, 0x22);
  const QColor text(0xe6, 0xe6, 0xe6);
  const QColor disabled(0x80, 0x80, 0x80);
  p.setColor(QPalette::Window, window);
  p.setColor(QPalette::WindowText, text);
  p.setColor(QPalette::Base, base);
  p.setColor(QPalette::AlternateBase, QColor(0x26, 0x28, 0x2b));
  p.setColor(QPalette::ToolTipBase, QColor(0x3c, 0x3f, 0x41));
  p.setColor(QPalette::ToolTipText, text);
  p.setColor(QPalette::PlaceholderText, disabled);
  p.setColor(QPalette::Text, text);
  p.setColor(QPalette::Button, QColor(0x3a, 0x3d, 0x41));
  p.setColor(QPalette::ButtonText, text);
  p.setColor(QPalette::BrightText, QColor(0xff, 0x60, 0x60));
  p.setColor(QPalette::Light, QColor(0x50, 0x53, 0x58));
  p.setColor(QPalette::Midlight, QColor(0x45, 0x48, 0x4c));
  p.setColor(QPalette::Mid, QColor(0x30, 0x32, 0x35));
  p.setColor(QPalette::Dark, QColor(0x18, 0x19, 0x1b));
  p.setColor(QPalette::Shadow, Qt::black);
  p.setColor(QPalette::Highlight, QColor(0x2f, 0x6f, 0xb3));
  p.setColor(QPalette::HighlightedText, Qt::white);
  p.setColor(QPalette::Link, QColor(0x6a, 0xb0, 0xf3));
  // setColor without a group sets every group, so these Disabled overrides must come after the
  // settings above; otherwise those settings would put the disabled text back to the normal text
  // colour.
  for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    p.setColor(QPalette::Disabled, role, disabled);
  }
  return p;
}

// Fusion draws a checked button one shade darker than the others and a slider's groove and
// ticks in a shade of the window colour: both nearly vanish on a dark palette.
class ProgramStyle : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;

  // Takes over only checked, non-flat push buttons. Their bevel is filled with Highlight (Mid when
  // disabled) and outlined in Text. Their label is drawn by the base style with ButtonText swapped
  // for HighlightedText, so it reads on that fill. Every other element or option goes to the
  // wrapped style untouched.
  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option);
    if (button && (button->state & State_On) && !(button->features & QStyleOptionButton::Flat)) {
      if (element == CE_PushButtonBevel) {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QPalette& pal = option->palette;
        const bool enabled = option->state & State_Enabled;
        painter->setPen(QPen(pal.color(QPalette::Text), 1));
        painter->setBrush(enabled ? pal.color(QPalette::Highlight) : pal.color(QPalette::Mid));
        // The half-pixel inset keeps the one-pixel antialiased outline inside the rect instead of
        // straddling its edge and being clipped.
        painter->drawRoundedRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
        painter->restore();
        return;
      }
      if (element == CE_PushButtonLabel) {
        // A copy, so the palette change stays local to this label and the caller's option is left
        // as it was.
        QStyleOptionButton label = *button;
        label.palette.setColor(QPalette::ButtonText, button->palette.color(QPalette::HighlightedText));
        QProxyStyle::drawControl(element, &label, painter, widget);
        return;
      }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
  }

  // Splits one slider paint into three passes: the groove alone plus its outline, then everything
  // but groove and ticks, then ticks drawn here. The handle is drawn in the second pass, so it
  // lands on top of the outline.
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                          const QWidget* widget) const override {
    const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
    if (control != CC_Slider || !slider) {
      QProxyStyle::drawComplexControl(control, option, painter, widget);
      return;
    }
    QColor ink = option->palette.color(QPalette::Text);
    // Alpha 110 of 255 when enabled and 60 when disabled gives a softened text colour for the
    // outline and ticks.
    ink.setAlpha(option->state & State_Enabled ? 110 : 60);
    // The style's groove, an outline in the ink over it, then the handle over both.
    QStyleOptionSlider part = *slider;
    part.subControls = slider->subControls & SC_SliderGroove;
    if (part.subControls) {
      QProxyStyle::drawComplexControl(control, &part, painter, widget);
      const QRect groove = subControlRect(CC_Slider, slider, SC_SliderGroove, widget);
      painter->save();
      painter->setRenderHint(QPainter::Antialiasing);
      painter->setPen(QPen(ink, 1));
      painter->setBrush(Qt::NoBrush);
      painter->drawRoundedRect(QRectF(groove).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
      painter->restore();
    }
    // Tick marks are left out here so the base style does not draw its own faint ticks under the
    // ones drawn below.
    part.subControls = slider->subControls & ~(SC_SliderGroove | SC_SliderTickmarks);
    if (part.subControls) QProxyStyle::drawComplexControl(control, &part, painter, widget);
    if ((slider->subControls & SC_SliderTickmarks) && slider->tickPosition != QSlider::NoTicks) DrawTicks(*slider, ink, painter, widget);
  }

 private:
  // Steps from minimum to maximum by the interval and places each tick at the centre of the handle
  // for that value. Example: range 127, span 120 and tickInterval 1 give 1*120/127 = 0 pixels, so
  // the interval doubles. 2 gives 1 pixel and 4 gives 480/127 = 3, which stops the loop: one tick
  // every 4 values.
  void DrawTicks(const QStyleOptionSlider& slider, const QColor& ink, QPainter* painter, const QWidget* widget) const {
    const bool horizontal = slider.orientation == Qt::Horizontal;
    const int span = pixelMetric(PM_SliderSpaceAvailable, &slider, widget);
    const int handle = pixelMetric(PM_SliderLength, &slider, widget);
    const int range = slider.maximum - slider.minimum;
    // Nothing to draw for an empty range or a slider with no room. This check also keeps the
    // division in the doubling loop from dividing by zero.
    if (range <= 0 || span <= 0) return;
    int interval = slider.tickInterval > 0 ? slider.tickInterval : std::max(1, slider.pageStep);
    // Never closer than three pixels apart.
    while (interval * span / range < 3 && interval < range) interval *= 2;
    const QRect groove = subControlRect(CC_Slider, &slider, SC_SliderGroove, widget);
    const int length = 4;
    painter->save();
    painter->setPen(QPen(ink, 1));
    for (int v = slider.minimum; v <= slider.maximum; v += interval) {
      // sliderPositionFromValue gives the handle's leading edge within span; adding half the
      // handle length moves the tick to the handle's centre.
      const int at = QStyle::sliderPositionFromValue(slider.minimum, slider.maximum, v, span, slider.upsideDown) + handle / 2;
      if (horizontal) {
        const int x = slider.rect.x() + at;
        // Each tick stands two pixels off the groove and is four pixels long, on whichever sides
        // tickPosition asks for.
        if (slider.tickPosition & QSlider::TicksAbove) painter->drawLine(x, groove.top() - 2 - length, x, groove.top() - 2);
        if (slider.tickPosition & QSlider::TicksBelow) painter->drawLine(x, groove.bottom() + 2, x, groove.bottom() + 2 + length);
      } else {
        const int y = slider.rect.y() + at;
        if (slider.tickPosition & QSlider::TicksLeft) painter->drawLine(groove.left() - 2 - length, y, groove.left() - 2, y);
        if (slider.tickPosition & QSlider::TicksRight) painter->drawLine(groove.right() + 2, y, groove.right() + 2 + length, y);
      }
    }
    painter->restore();
  }
};

}  // namespace

// The dynamic_cast turns repeat calls into no-ops, so the style is never wrapped twice. The proxy
// wraps a new style made from the current one's name, not the current style object, which setStyle
// deletes when it replaces it.
void InstallProgramStyle() {
  if (dynamic_cast<ProgramStyle*>(QApplication::style())) return;
  QApplication::setStyle(new ProgramStyle(QStyleFactory::create(QApplication::style()->name())));
}

// Any other name returns false before the style or palette is touched. The style is set first so
// that, for "light", standardPalette comes from the new Fusion-based style rather than from the
// desktop's.
bool ApplyNamedPalette(const QString& name) {
  if (name != "dark" && name != "light") return false;
  QApplication::setStyle(new ProgramStyle(QStyleFactory::create("Fusion")));
  QApplication::setPalette(name == "dark" ? DarkPalette() : QApplication::style()->standardPalette());
  return true;
}

}  // namespace brenmar
