#include "core/banks/bank_names.h"

namespace brenmar {

namespace {

bool InBank(int group, int index) { return group >= 0 && group < kBankGroupCount && index >= 0 && index < kBankEntries; }

bool InPerformances(int group, int index) {
  return group >= 0 && group < kPerformanceGroupCount && index >= 0 && index < kPerformanceEntries;
}

std::size_t G(int i) { return static_cast<std::size_t>(i); }

}  // namespace

BankNameTables::BankNameTables()
    : patchNames_(kBankGroupCount, std::vector<std::string>(kBankEntries)),
      patchCategories_(kBankGroupCount, std::vector<int>(kBankEntries, 0)),
      rhythmNames_(kBankGroupCount, std::vector<std::string>(kBankEntries)),
      performanceNames_(kPerformanceGroupCount, std::vector<std::string>(kPerformanceEntries)) {}

std::string BankNameTables::PatchName(int group, int index) const {
  return InBank(group, index) ? patchNames_[G(group)][G(index)] : std::string();
}

int BankNameTables::PatchCategory(int group, int index) const {
  return InBank(group, index) ? patchCategories_[G(group)][G(index)] : 0;
}

std::string BankNameTables::RhythmName(int group, int index) const {
  return InBank(group, index) ? rhythmNames_[G(group)][G(index)] : std::string();
}

std::string BankNameTables::PerformanceName(int group, int index) const {
  return InPerformances(group, index) ? performanceNames_[G(group)][G(index)] : std::string();
}

void BankNameTables::SetPatchName(int group, int index, std::string name, int category) {
  if (!InBank(group, index)) return;
  patchNames_[G(group)][G(index)] = std::move(name);
  patchCategories_[G(group)][G(index)] = category;
}

void BankNameTables::SetRhythmName(int group, int index, std::string name) {
  if (InBank(group, index)) rhythmNames_[G(group)][G(index)] = std::move(name);
}

void BankNameTables::SetPerformanceName(int group, int index, std::string name) {
  if (InPerformances(group, index)) performanceNames_[G(group)][G(index)] = std::move(name);
}

}  // namespace brenmar
