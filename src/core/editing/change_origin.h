#pragma once

namespace brenmar {

// Where a change comes from. Whether it is sent, and whether the undo history keeps it, follow
// from it: the user's edits and script lines go to the instrument and are kept; an undo step
// and a program selection are sent but are no edits; a view being filled from the image and a
// change the instrument reported never go back.
enum class ChangeOrigin {
  User,      // a control, a menu, a drag, a key
  Fill,      // a window shows what the image holds
  Received,  // the instrument reported the value (panel edit, reply, our own bulk data looped back)
  Undo,
  Script,
  Select,    // a program chosen: the System selection bytes
};

inline constexpr bool OriginSends(ChangeOrigin origin) {
  return origin == ChangeOrigin::User || origin == ChangeOrigin::Undo || origin == ChangeOrigin::Script ||
         origin == ChangeOrigin::Select;
}

inline constexpr bool OriginRecords(ChangeOrigin origin) {
  return origin == ChangeOrigin::User || origin == ChangeOrigin::Script;
}

}  // namespace brenmar
