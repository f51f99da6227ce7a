#pragma once

#include "study/SimRun.h"

#include <nlohmann/json.hpp>

#include <string>

namespace terzine {

// The five settings as the text reports show them.
inline std::string SettingsText(const TRunSettings& s) {
    return "stop win " + std::to_string(s.StopWin) + ", stop loss " + std::to_string(s.StopLoss) +
           ", base stake " + std::to_string(s.BaseStake) + ", stake cap " + std::to_string(s.StakeCap) +
           ", risk " + std::to_string(s.RiskLevel);
}

// The five settings as terzine-sim's options that set them.
inline std::string SettingsOptions(const TRunSettings& s) {
    return "--stop-win " + std::to_string(s.StopWin) + " --stop-loss " + std::to_string(s.StopLoss) +
           " --base-stake " + std::to_string(s.BaseStake) + " --stake-cap " + std::to_string(s.StakeCap) +
           " --risk " + std::to_string(s.RiskLevel);
}

// The five settings as the JSON reports hold them.
inline nlohmann::ordered_json SettingsJson(const TRunSettings& s) {
    return {{"stop_win", s.StopWin},   {"stop_loss", s.StopLoss}, {"base_stake", s.BaseStake},
            {"stake_cap", s.StakeCap}, {"risk", s.RiskLevel}};
}

} // namespace terzine
