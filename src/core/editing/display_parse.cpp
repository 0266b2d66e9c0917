#include "core/editing/display_parse.h"

namespace brenmar {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The units a shown number may carry, normalised. A typed number may leave them out.
constexpr std::string_view kUnits[] = {"hz", "khz", "db", "%", "ms", "semi", "cent", "\u00B0", "\u00BA"};

bool IsUnit(std::string_view text) {
  for (const std::string_view unit : kUnits) {
    if (text == unit) return true;
  }
  return false;
}

// A normalised text read as a number with an optional unit: "442.0 hz" gives "442" and "hz".
// The number is written one way only: no '+', no leading zeros, no trailing zeros after '.', no
// "-0". None when the text is anything else.
struct NumberForm {
  std::string number;
  std::string_view unit;
};

std::optional<NumberForm> ReadNumber(std::string_view text) {
  std::size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const std::size_t wholeStart = i;
  while (i < text.size() && IsDigit(text[i])) ++i;
  std::string_view whole = text.substr(wholeStart, i - wholeStart);
  if (whole.empty()) return std::nullopt;
  std::string_view fraction;
  if (i < text.size() && text[i] == '.') {
    const std::size_t fractionStart = ++i;
    while (i < text.size() && IsDigit(text[i])) ++i;
    fraction = text.substr(fractionStart, i - fractionStart);
    if (fraction.empty()) return std::nullopt;
  }
  std::string_view unit = text.substr(i);
  if (!unit.empty() && unit.front() == ' ') unit.remove_prefix(1);
  if (!unit.empty() && !IsUnit(unit)) return std::nullopt;

  while (whole.size() > 1 && whole.front() == '0') whole.remove_prefix(1);
  while (!fraction.empty() && fraction.back() == '0') fraction.remove_suffix(1);
  std::string number(whole);
  if (!fraction.empty()) number += "." + std::string(fraction);
  if (negative && number != "0") number.insert(0, "-");
  return NumberForm{std::move(number), unit};
}

// The key of a number with the unit it was typed or shown with; an empty unit for the key a
// typed number without unit looks for.
std::string NumberKey(const std::string& number, std::string_view unit) {
  return number + "|" + std::string(unit);
}

}  // namespace

std::string NormalisedDisplayText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool blank = false;
  for (const char c : text) {
    if (IsBlank(c)) {
      blank = true;
      continue;
    }
    if (blank && !out.empty()) out += ' ';
    blank = false;
    out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return out;
}

DisplayTextIndex::DisplayTextIndex(int min, int max, const std::function<std::string(int)>& textOf) {
  const auto note = [this](const std::string& key, int value, const std::string& text) {
    const auto [it, added] = numbers_.try_emplace(key, NumberMatch{value, text, false});
    if (!added && it->second.text != text) it->second.ambiguous = true;
  };
  // Ascending, so that the first value to claim a text or number is the lowest.
  for (int value = min; value <= max; ++value) {
    std::string text = NormalisedDisplayText(textOf(value));
    if (text.empty()) continue;
    if (const std::optional<NumberForm> form = ReadNumber(text)) {
      note(NumberKey(form->number, form->unit), value, text);
      if (!form->unit.empty()) note(NumberKey(form->number, {}), value, text);
    }
    texts_.try_emplace(std::move(text), value);
  }
}

std::optional<int> DisplayTextIndex::Find(std::string_view text) const {
  const std::string typed = NormalisedDisplayText(text);
  if (typed.empty()) return std::nullopt;
  if (const auto it = texts_.find(typed); it != texts_.end()) return it->second;
  const std::optional<NumberForm> form = ReadNumber(typed);
  if (!form) return std::nullopt;
  const auto it = numbers_.find(NumberKey(form->number, form->unit));
  if (it == numbers_.end() || it->second.ambiguous) return std::nullopt;
  return it->second.value;
}

std::optional<int> FindDisplayValue(std::string_view text, int min, int max,
                                    const std::function<std::string(int)>& textOf) {
  return DisplayTextIndex(min, max, textOf).Find(text);
}

}  // namespace brenmar
