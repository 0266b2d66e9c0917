#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace brenmar {

// Reading a value back from the text it is shown with. Nothing here knows a text of its own:
// the texts are those the display functions give for each value of a range, and a typed text
// is compared with them.
//
// A typed text matches a shown text when both are equal once normalised: outer blanks trimmed,
// every inner run of blanks one blank, ASCII letters without case ("442.0 hz" matches
// "442.0 Hz", "part 3" matches " PART 3"). Where several values show the same text, the lowest
// of them is the answer.
//
// Failing that, a typed number may stand for a shown number. Both must have the form of a
// number: an optional sign, digits, optionally '.' and digits, then optionally one of the units
// the rules show (Hz, kHz, dB, %, mS, semi, cent, and the degree and ordinal signs), with or
// without a blank before it. They match when the numbers are equal as numbers ("442" and
// "442.0", "+6" and "6", "07" and "7") and the typed text either leaves the unit out or names
// the shown one ("-6" and "-6dB" both match "-6 dB"). Such a match counts only when exactly one
// shown text answers it: a number shown with two units ("5 Hz" and "5 mS") matches neither.
// Nothing else is left out or added: "64" is not "L64", "5" is not "CC 5" or " PART 5", "16"
// is not "16th". An empty text, or one that only holds blanks, matches nothing; so does any
// text when no value of the range has a text.

// The normalised form described above.
std::string NormalisedDisplayText(std::string_view text);

// The texts of the values min..max as `textOf` gives them, kept for repeated look-ups.
class DisplayTextIndex {
 public:
  DisplayTextIndex(int min, int max, const std::function<std::string(int)>& textOf);
  // The value `text` stands for, or none.
  std::optional<int> Find(std::string_view text) const;

 private:
  struct NumberMatch {
    int value = 0;
    std::string text;  // normalised, to tell another text with the same number
    bool ambiguous = false;
  };
  std::unordered_map<std::string, int> texts_;            // normalised text -> lowest value
  std::unordered_map<std::string, NumberMatch> numbers_;  // number (and unit) -> its one text
};

// A single look-up over min..max, for texts that may change between look-ups (wave names) or
// short lists; the index lives only for the call.
std::optional<int> FindDisplayValue(std::string_view text, int min, int max,
                                    const std::function<std::string(int)>& textOf);

}  // namespace brenmar
