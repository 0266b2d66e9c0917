#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/banks/bank_names.h"
#include "core/banks/expansion.h"

namespace brenmar {

// Name tables with the presets, card placeholders and three boards: SRX board 3 in slot B
// (groups 20, 21), SR-JV80 board 3 in slot A (groups 26, 27) and board 65 in slot C (groups
// 30, 31, no name files); user patch 6 is "My Lead" in category 29.
class BoardTablesTest : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() / ("brenmar_boards_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_ / "ExtCards");
    WriteNames("SRX-3p.txt", 128, "Studio ");
    WriteNames("SRX-3r.txt", 4, "StudioKit ");
    WriteNames("SRJV-3p.txt", 256, "Piano ");
    WriteNames("SRJV-3r.txt", 2, "PianoKit ");
    ASSERT_EQ(tables->LoadPresets(), "");
    tables->FillCardPlaceholders();
    settings_.slots[1] = *ChooseBoard(1, 3);   // SRX slot B: Studio SRX
    settings_.slots[4] = *ChooseBoard(4, 3);   // SR-JV80 slot A
    settings_.slots[6] = *ChooseBoard(6, 65);  // SR-JV80 slot C, no name files
    ASSERT_EQ(tables->RebuildExpansion(folder_, settings_), "");
    tables->SetPatchName(0, 5, "My Lead", 29);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  void WriteNames(const std::string& file, int count, const std::string& stem) {
    std::ofstream out(folder_ / "ExtCards" / file, std::ios::binary);
    for (int i = 0; i < count; ++i) out << stem << i << "\n";
  }

  std::filesystem::path folder_;
  Settings settings_;
  std::unique_ptr<BankNameTables> tables = std::make_unique<BankNameTables>();
};

}  // namespace brenmar
