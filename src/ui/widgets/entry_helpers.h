#pragma once

#include <functional>
#include <string>

#include <QString>

class QAbstractSlider;
class QLabel;
class QLineEdit;
class QTableView;
class QTableWidget;
class QWidget;

namespace brenmar {

struct Session;

// A click on a slider's value label steps it Min -> mid -> Max -> Min; any other value goes to
// Min. The slider's own change signal carries the new value on, as a drag would.
void CycleSliderValue(QAbstractSlider* slider);

// Opens the window's rename box over a name label, holding the name without its trailing
// blanks and NULs, all selected. Key preview of the window is off until the rename ends.
void BeginLabelRename(QWidget* window, QLabel* label, QLineEdit* box);
// The same over the grid's current cell; the box's "tag" property holds the row.
void BeginGridRename(QWidget* window, QLineEdit* box, QTableView* grid);
// Makes Enter and focus loss end a rename: the box hides and key preview comes back on. Escape
// cancels it: the name it began with is put back through the box's textEdited, as a typed
// change would be, and the box hides. Call once when the owning window builds its rename box.
// With a session, each rename (from the box showing to its end, the window closing included)
// is one undo step "Rename", however many letters it sent; null where the box renames what has
// no history (user memory).
void EndRenameOnEnterOrFocusLoss(QWidget* window, QLineEdit* box, Session* session);

// Removes the grid's selected block of rows (selected either way) and, row by row, the
// matching entry of the owner's list: removeEntry gets the 0-based entry index.
void DeleteGridSelection(QTableWidget* grid, const std::function<void(int)>& removeEntry);

// A name fitted to the instrument's 12-character field: cut after 12, padded with blanks.
// Characters the instrument cannot store (outside printable ASCII) become '?'.
std::string FitNameField(const QString& text);
QString TrimNameText(const QString& text);

}  // namespace brenmar
