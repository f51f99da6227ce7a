#pragma once

#include "core/Game.h"

#include <functional>
#include <string>

namespace terzine {

constexpr const char* kSettingsFileName = "MorlanVestri.ini";

// $XDG_CONFIG_HOME, else ~/.config: the settings file and the files kept
// beside it.
std::string SettingsFolder();

// $XDG_CONFIG_HOME/MorlanVestri.ini, else ~/.config/MorlanVestri.ini.
std::string SettingsFilePath();

// Makes the folders a file is to be saved in, as mkdir -p does. Throws
// TIoError, against the file, naming the folder that could not be made.
void MakeParentFolders(const std::string& filePath);

// The settings table's defaults.
void SetDefaultSettings(TGame& game);

// Reads the five settings by position (the keys are never compared), each
// line's text after its first "=", with the table's file fallbacks for a
// missing or non-integer value. A failure throws TIoError and leaves the
// settings read so far in place.
void LoadSettings(TGame& game, const std::string& path);

// The six CR LF lines of the file, exactly as saved.
std::string FormatSettings(const TGame& game);

// Rewrites the whole file through a temporary file in the same folder, so a
// save that fails leaves the previous file whole. Throws TIoError.
void SaveSettings(const TGame& game, const std::string& path);

// Defaults, then the file; without a file (the first start) calls
// `onFirstStart` and then creates the file. Returns whether it was the first
// start. Failures throw TIoError after the settings are set.
bool InitSettings(TGame& game, const std::string& path, const std::function<void()>& onFirstStart);

} // namespace terzine
