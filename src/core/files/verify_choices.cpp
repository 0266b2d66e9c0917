/*
 * Keeps the two Verify switches in a small key=value file. Parse accepts only blank lines, the
 * [Verify] header, and transmit or write set to 0 or 1. Anything else rejects the whole file, and
 * ReadVerifyChoices then sets it aside and falls back to the defaults. WriteVerifyChoice reads the
 * file, changes one field and writes the whole file back.
 */
#include "core/files/verify_choices.h"

#include <optional>

#include "core/common/text.h"
#include "core/files/atomic_file.h"

namespace brenmar {

namespace {

constexpr std::size_t kMaxFileBytes = 4 * 1024;

// A repeated key keeps its last value, and a missing key keeps its default of on. No blanks are
// allowed around the '=', so "transmit = 1" rejects the file. An empty file gives the defaults.
std::optional<VerifyChoices> Parse(std::string_view text) {
  VerifyChoices choices;
  for (std::string_view line : SplitLines(text)) {
    if (line.empty() || line == "[Verify]") continue;
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    const std::string_view key = line.substr(0, eq);
    const std::string_view value = line.substr(eq + 1);
    if (value != "0" && value != "1") return std::nullopt;
    if (key == "transmit") {
      choices.transmit = value == "1";
    } else if (key == "write") {
      choices.write = value == "1";
    } else {
      return std::nullopt;
    }
  }
  return choices;
}

}  // namespace

VerifyChoicesLoad ReadVerifyChoices(const std::filesystem::path& folder) {
  const std::filesystem::path path = folder / kVerifyFileName;
  const ReadResult read = ReadWholeFile(path, kMaxFileBytes);
  // A missing file gives the defaults with no warning, and no file is created.
  if (!read.bytes && read.missing) return {};
  std::optional<VerifyChoices> choices;
  std::string reason = read.error;
  if (read.bytes) {
    choices = Parse(std::string_view(reinterpret_cast<const char*>(read.bytes->data()), read.bytes->size()));
    if (!choices) reason = "it holds lines that are no verify choice";
  }
  if (choices) return {*choices, {}};
  const std::filesystem::path aside = SetFileAside(path);
  std::string warning = std::string(kVerifyFileName) + " could not be used (" + reason + "); Verify is on again";
  if (!aside.empty()) warning += ", and the file is kept as " + aside.filename().string();
  return {VerifyChoices{}, warning};
}

std::string WriteVerifyChoices(const std::filesystem::path& folder, const VerifyChoices& choices) {
  const std::string text = std::string("[Verify]\r\ntransmit=") + (choices.transmit ? "1" : "0") +
                           "\r\nwrite=" + (choices.write ? "1" : "0") + "\r\n";
  return WriteFileAtomically(folder / kVerifyFileName, text);
}

// This goes through ReadVerifyChoices, so a bad file is set aside first and the other choice goes
// back to on.
std::string WriteVerifyChoice(const std::filesystem::path& folder, bool VerifyChoices::*which, bool on) {
  VerifyChoices choices = ReadVerifyChoices(folder).choices;
  choices.*which = on;
  return WriteVerifyChoices(folder, choices);
}

}  // namespace brenmar
