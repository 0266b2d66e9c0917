/*
 * Keeps the key-preview and swallow flags as dynamic properties on each window, maps Qt key events
 * to virtual-key codes, and filters the application's key events into the note player.
 * NoteKeyFilter skips one event bubbling up to ancestors, leaves text-taking controls alone, and
 * then decides whether each key is consumed. A key is consumed when the player swallows it, when a
 * release belongs to a note key, or when the window swallows printable characters.
 */
#include "ui/widgets/key_preview.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace brenmar {

namespace {

constexpr const char* kKeyPreviewProperty = "brenmarKeyPreview";
constexpr const char* kSwallowCharactersProperty = "brenmarSwallowCharacters";

// True for controls that edit text themselves; an uneditable combo box gives false, so its keys
// can still play notes.
bool TakesText(const QWidget* widget) {
  if (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QAbstractSpinBox*>(widget)) return true;
  if (qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget)) return true;
  if (const auto* combo = qobject_cast<const QComboBox*>(widget)) return combo->isEditable();
  // The viewport of a text view receives its keys through the view.
  return widget->parentWidget() && (qobject_cast<const QTextEdit*>(widget->parentWidget()) ||
                                    qobject_cast<const QPlainTextEdit*>(widget->parentWidget()));
}

}  // namespace

void SetKeyPreview(QWidget* window, bool on) {
  if (window) window->setProperty(kKeyPreviewProperty, on);
}

bool KeyPreview(const QWidget* window) { return window && window->property(kKeyPreviewProperty).toBool(); }

void SetSwallowCharacterKeys(QWidget* window, bool on) {
  if (window) window->setProperty(kSwallowCharactersProperty, on);
}

namespace {

// Only a printable, non-blank first character counts; keys with no text, such as arrows or
// function keys, are never swallowed here.
bool SwallowsCharacter(const QWidget* window, const QKeyEvent& key) {
  return window && window->property(kSwallowCharactersProperty).toBool() && !key.text().isEmpty() &&
         key.text().at(0).isPrint() && !key.text().at(0).isSpace();
}

}  // namespace

int VirtualKeyFor(const QKeyEvent& event) {
  const int key = event.key();
  const bool keypad = event.modifiers().testFlag(Qt::KeypadModifier);
  if (keypad) {
    switch (key) {
      case Qt::Key_Asterisk: return vk::kNumpadMultiply;
      case Qt::Key_Plus: return vk::kNumpadAdd;
      case Qt::Key_Minus: return vk::kNumpadSubtract;
      case Qt::Key_Slash: return vk::kNumpadDivide;
      default: break;
    }
    // Number-pad digits are keys of their own (96..105), not the digit row.
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return 96 + (key - Qt::Key_0);
  }
  // Qt's codes for A..Z and 0..9 equal their upper-case ASCII codes, so they pass through
  // unchanged.
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return key;
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return key;
  switch (key) {
    case Qt::Key_Space: return vk::kSpace;
    case Qt::Key_Insert: return vk::kInsert;
    // '<' and '>' are the shifted forms reported for the same keys, so they map to comma and
    // period.
    case Qt::Key_Comma:
    case Qt::Key_Less: return vk::kComma;
    case Qt::Key_Period:
    case Qt::Key_Greater: return vk::kPeriod;
    default: return 0;
  }
}

NoteKeyFilter::NoteKeyFilter(NotePlayer& player, QObject* parent) : QObject(parent), player_(player) {}

bool NoteKeyFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) return false;
  auto* widget = qobject_cast<QWidget*>(watched);
  if (!widget) return false;
  // A key the focused control ignored travels on to its parents as the same event: it has
  // been seen already.
  if (event == lastEvent_ && lastReceiver_ && widget != lastReceiver_ && widget->isAncestorOf(lastReceiver_)) return false;
  lastEvent_ = event;
  lastReceiver_ = widget;
  // The flag is read from the widget's top-level window, so a rename box turning it off covers
  // every control there; text controls keep their keys even with preview on.
  if (!KeyPreview(widget->window()) || TakesText(widget)) return false;

  auto* key = static_cast<QKeyEvent*>(event);
  const int code = VirtualKeyFor(*key);
  // A key that plays no note is consumed only by a window that swallows characters.
  if (code == 0) return SwallowsCharacter(widget->window(), *key);
  if (event->type() == QEvent::KeyRelease) {
    // Auto-repeat sends releases too; only the real one ends the note.
    if (!key->isAutoRepeat()) player_.KeyUpNote(code);
    // A release is consumed whenever its code is a note key, whether or not a note was sounding.
    return NoteKeyOffset(code).has_value() || SwallowsCharacter(widget->window(), *key);
  }
  const KeyOutcome outcome = player_.KeyDownNote(code, key->modifiers().testFlag(Qt::ShiftModifier));
  if (onOutcome) onOutcome(outcome);
  return outcome.swallowed || SwallowsCharacter(widget->window(), *key);
}

}  // namespace brenmar
