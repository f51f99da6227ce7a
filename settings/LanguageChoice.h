#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace terzine {

// The window's languages, by the codes the command line and the choice
// file use: Italian, the language the window is written in, and English.
inline constexpr std::string_view kItalianCode = "it";
inline constexpr std::string_view kEnglishCode = "en";

bool IsLanguageCode(std::string_view code);

// The language chosen from the window's menu is kept in a file of its own
// beside the settings file, so that the settings file keeps its six lines:
// $XDG_CONFIG_HOME/MorlanVestri.lang, else ~/.config/MorlanVestri.lang.
std::string LanguageChoicePath();

// The code kept in the file; nothing when the file is missing, unreadable
// or holds anything but a known code (the choice then falls back to the
// system's locale rather than stopping the window).
std::optional<std::string> ReadLanguageChoice(const std::string& path);

// Keeps the code as the file's one line, replacing the file whole. Throws
// TIoError.
void SaveLanguageChoice(const std::string& path, std::string_view code);

} // namespace terzine
