/*
 * Recovers a study's configuration from the JSON part of a checkpoint file. CheckpointStudyConfig
 * has FiguresOf load and parse what stands above the last line, then takes the numbers through
 * Number, which checks type and range. An absent file gives nullopt, while a file that cannot be
 * used is refused. The last line is cut off here without being compared with the figures.
 */
#include "runfiles/CheckpointRun.h"

#include "core/Method.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

namespace terzine {
namespace {

using TJson = nlohmann::json;

[[noreturn]] void Refuse(const std::string& path, const std::string& what) {
    throw TCheckpointRefused(
        fmt::format("{}: damaged checkpoint ({}); remove it to start the run again", path, what));
}

// The figures before the check-sum line, parsed.
TJson FiguresOf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw TCheckpointRefused(fmt::format("{}: {}", path, std::strerror(errno)));
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad()) throw TCheckpointRefused(fmt::format("{}: cannot be read", path));
    // The search starts before the final byte so that a closing newline is not taken for the line
    // break wanted: in "{}\nabc\n", 7 bytes, it starts at 5, finds 2, and the first 3 bytes are
    // parsed. Below 2 bytes the subtraction would wrap.
    const size_t lineStart =
        text.size() < 2 ? std::string::npos : text.rfind('\n', text.size() - 2);
    if (lineStart == std::string::npos) Refuse(path, "cut short");
    try {
        return TJson::parse(std::string_view(text.data(), lineStart + 1));
    } catch (const TJson::exception&) {
        Refuse(path, "not JSON");
    }
}

template <typename T>
T Number(const std::string& path, const TJson& run, const char* key, T least, T most) {
    const auto found = run.find(key);
    if (found == run.end() || !found->is_number_integer())
        Refuse(path, fmt::format("run.{} is missing", key));
    const T value = found->get<T>();
    // get<T>() narrows without complaint: as int32_t, 4294967297 becomes 1 and passes the bounds,
    // and only the comparison with the stored number refuses it.
    if (value < least || value > most || *found != TJson(value))
        Refuse(path, fmt::format("run.{} is out of range", key));
    return value;
}

} // namespace

std::optional<TStudyConfig> CheckpointStudyConfig(const std::string& path) {
    struct stat info {};
    // lstat does not follow links, so a dangling link counts as a file and is refused on opening
    // rather than reported as absent.
    if (::lstat(path.c_str(), &info) != 0 && errno == ENOENT) return std::nullopt;
    const TJson figures = FiguresOf(path);
    const auto run = figures.is_object() ? figures.find("run") : figures.end();
    if (!figures.is_object() || run == figures.end() || !run->is_object())
        Refuse(path, "run is missing");
    // A missing command reads as empty and is refused, while a missing shard reads as null and
    // passes.
    if (run->value("command", "") != "study" || !run->value("shard", TJson()).is_null())
        throw TCheckpointRefused(fmt::format("{}: not the checkpoint of a whole study", path));
    TStudyConfig config;
    config.Games = Number<uint64_t>(path, *run, "games", 1, kMaxStudyGames);
    config.MaxSpins = Number<uint64_t>(path, *run, "max_spins", 1, kMaxGameSpins);
    config.Seed = Number<uint64_t>(path, *run, "seed", 0, UINT64_MAX);
    config.Threads = DefaultStudyThreads();
    const std::optional<TMethod> method = MethodNamed(run->value("method", ""));
    if (!method) Refuse(path, "run.method is unknown");
    config.Method = *method;
    const TJson settings = run->value("settings", TJson());
    if (!settings.is_object()) Refuse(path, "run.settings is missing");
    for (const TSettingInfo& info : kSettings)
        config.Settings.*info.Member =
            Number<int32_t>(path, settings, info.Key, INT32_MIN, INT32_MAX);
    return config;
}

} // namespace terzine
