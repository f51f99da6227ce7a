/*
 * Keeps the chosen language as a short code in a small file, and accepts on reading only the codes
 * the program knows.
 */
#include "settings/LanguageChoice.h"

#include "core/TextFile.h"
#include "settings/Settings.h"

#include <fstream>

namespace terzine {
namespace {

constexpr const char* kLanguageChoiceFileName = "MorlanVestri.lang";
// Far more than a code and its line end: a longer file is not ours.
constexpr std::streamsize kMostBytesRead = 64;

// The result is a view into `text`, empty when there is nothing but blanks.
std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

} // namespace

bool IsLanguageCode(std::string_view code) {
    return code == kItalianCode || code == kEnglishCode;
}

std::string LanguageChoicePath() {
    return SettingsFolder() + "/" + kLanguageChoiceFileName;
}

std::optional<std::string> ReadLanguageChoice(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return std::nullopt;
    std::string text(static_cast<size_t>(kMostBytesRead), '\0');
    file.read(text.data(), kMostBytesRead);
    // A file shorter than the buffer is normal, so the count read decides the length: "en\r\n"
    // gives 4 bytes, trimmed to "en".
    text.resize(static_cast<size_t>(file.gcount()));
    const std::string_view code = Trimmed(text);
    if (!IsLanguageCode(code)) return std::nullopt;
    return std::string(code);
}

void SaveLanguageChoice(const std::string& path, std::string_view code) {
    // The folder must exist before the file can be written in it.
    MakeParentFolders(path);
    WriteWholeFile(path, std::string(code) + "\n");
}

} // namespace terzine
