#pragma once

#include "core/RunSettings.h"

#include <nlohmann/json.hpp>

#include <string>

namespace terzine {

// "name value" of each setting, the names taken from the table's column
// `name`, joined by `separator`.
inline std::string JoinSettings(const TRunSettings& s, const char* TSettingInfo::*name,
                                const char* separator) {
    std::string text;
    for (const TSettingInfo& info : kSettings) {
        if (!text.empty()) text += separator;
        text += info.*name;
        text += ' ';
        text += std::to_string(s.*info.Member);
    }
    return text;
}

// The five settings as the text reports show them: "stop win 50, ...".
inline std::string SettingsText(const TRunSettings& s) {
    return JoinSettings(s, &TSettingInfo::Words, ", ");
}

// The five settings as terzine-sim's options that set them.
inline std::string SettingsOptions(const TRunSettings& s) {
    return JoinSettings(s, &TSettingInfo::Option, " ");
}

// The five settings as the JSON reports hold them, in the table's order.
inline nlohmann::ordered_json SettingsJson(const TRunSettings& s) {
    nlohmann::ordered_json j = nlohmann::ordered_json::object();
    for (const TSettingInfo& info : kSettings)
        j[info.Key] = s.*info.Member;
    return j;
}

} // namespace terzine
