#pragma once

namespace brenmar {

// Where a change comes from. Whether it is sent follows from it: the user's edits (and later an
// undo step or a script line) go to the instrument; a view being filled from the image and a
// change the instrument reported never go back.
enum class ChangeOrigin {
  User,      // a control, a menu, a drag, a key
  Fill,      // a window shows what the image holds
  Received,  // the instrument reported the value (panel edit, reply, our own bulk data looped back)
  Undo,
  Script,
};

inline constexpr bool OriginSends(ChangeOrigin origin) {
  return origin == ChangeOrigin::User || origin == ChangeOrigin::Undo || origin == ChangeOrigin::Script;
}

}  // namespace brenmar
