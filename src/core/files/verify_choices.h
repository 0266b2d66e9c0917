#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace brenmar {

// Whether the Transmit and the Write dialogs read back what they sent. On unless the user
// switched it off: a data set has no answer, so a lost one is found only by reading back.
// Kept in a small file of its own in the data folder, between runs.
struct VerifyChoices {
  bool transmit = true;
  bool write = true;

  bool operator==(const VerifyChoices&) const = default;
};

inline constexpr std::string_view kVerifyFileName = "brenmar-verify.ini";

struct VerifyChoicesLoad {
  VerifyChoices choices;
  // Empty when the file was read cleanly or is missing; else what happened to it (it is kept
  // aside as .bad and the defaults are used).
  std::string warning;
};

// "[Verify]", "transmit=0|1", "write=0|1"; a file holding anything else is set aside.
VerifyChoicesLoad ReadVerifyChoices(const std::filesystem::path& folder);
// Atomic. Empty on success, else the reason.
std::string WriteVerifyChoices(const std::filesystem::path& folder, const VerifyChoices& choices);
// Changes one of the two (&VerifyChoices::transmit or ::write) and keeps the other as the file
// has it. Empty on success, else the reason.
std::string WriteVerifyChoice(const std::filesystem::path& folder, bool VerifyChoices::*which, bool on);

}  // namespace brenmar
