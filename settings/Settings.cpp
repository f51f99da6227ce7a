#include "settings/Settings.h"

#include "core/Text.h"
#include "core/TextFile.h"
#include "core/XdgFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace terzine {
namespace {

constexpr const char* kRevisionKey = "REVISIONE = ";
constexpr int32_t kRevision = 1;
constexpr const char* kKeyEnd = " = ";

std::string ParentFolder(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// mkdir -p: the configuration folder may not exist yet on a fresh account.
// A failure is reported against the file being saved, as every other save
// failure is, and names the folder that could not be made.
void MakeFolders(const std::string& folder, const std::string& filePath) {
    struct stat info {};
    if (folder.empty() || ::stat(folder.c_str(), &info) == 0) return;
    MakeFolders(ParentFolder(folder), filePath);
    if (::mkdir(folder.c_str(), 0755) != 0 && errno != EEXIST) {
        const int error = errno;
        throw TIoError(filePath, "cannot create folder " + folder + ": " + std::strerror(error));
    }
}

} // namespace

void MakeParentFolders(const std::string& filePath) { MakeFolders(ParentFolder(filePath), filePath); }

std::string SettingsFolder() { return XdgFolder("XDG_CONFIG_HOME", ".config"); }

std::string SettingsFilePath() {
    return SettingsFolder() + "/" + kSettingsFileName;
}

void SetDefaultSettings(TGame& game) { TRunSettings().ApplyTo(game); }

void LoadSettings(TGame& game, const std::string& path) {
    TTextLineReader reader = TTextLineReader::Open(path);
    reader.ReadNumberText(); // the revision is never looked at
    // A value is what follows the first "=", or the whole line without one;
    // lines are never held whole, however long.
    for (const TSettingInfo& setting : kSettings)
        game.*setting.Member = ParseIntOr(reader.ReadNumberText('='), setting.FileFallback);
    reader.Close();
}

std::string FormatSettings(const TGame& game) {
    std::string text = kRevisionKey + std::to_string(kRevision) + "\r\n";
    for (const TSettingInfo& setting : kSettings)
        text += std::string(setting.FileKey) + kKeyEnd + std::to_string(game.*setting.Member) + "\r\n";
    return text;
}

void SaveSettings(const TGame& game, const std::string& path) {
    MakeParentFolders(path);
    WriteWholeFile(path, FormatSettings(game));
}

bool InitSettings(TGame& game, const std::string& path, const std::function<void()>& onFirstStart) {
    SetDefaultSettings(game);
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) {
        LoadSettings(game, path);
        return false;
    }
    if (onFirstStart) onFirstStart();
    SaveSettings(game, path);
    return true;
}

} // namespace terzine
