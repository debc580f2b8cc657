#pragma once
// The upgrade table from data/upgrades.json: one rule per upgrade button, in saved-array order.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "game/shop/UpgradeTable.h"

namespace content {

struct UpgradeRules {
  std::vector<UpgradeRule> rules;  // empty when rejected
  std::string error;               // empty when accepted: "file: entry: problem"
  bool ok() const { return error.empty(); }
};

// `fileName` is how the file is named in messages.
UpgradeRules ParseUpgradeRules(std::string_view text, std::string_view fileName);
UpgradeRules LoadUpgradeRules(const std::filesystem::path& file);

}  // namespace content
