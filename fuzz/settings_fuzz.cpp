// Loads any bytes as a settings file: loading never fails on a readable file,
// the result depends on the file alone, a byte 26 ends the file, and what
// FormatSettings writes for the loaded values loads back to the same values.
#include "core/Game.h"
#include "settings/Settings.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

using terzine::TGame;

// The five settings, in file order.
using TValues = std::array<int32_t, 5>;
constexpr TValues kDefaults = {50, 1000, 1, 64, 5};
// Values a file is unlikely to hold: a load starts from them, and only when
// one survives is a second load needed to tell a value read from one left.
constexpr TValues kUnlikely = {-1234567891, 1234567891, -1234567892, 1234567892, -1234567893};
constexpr int32_t TGame::*kFields[] = {&TGame::StopWin, &TGame::StopLoss, &TGame::BaseStake,
                                       &TGame::StakeCap, &TGame::RiskLevel};

void Check(bool condition) {
    if (!condition) std::abort();
}

class TSilentHost final : public terzine::TGameHost {
  public:
    void StopRun() override {}
    bool PauseOnAttack() override { return false; }
    void Alert(const char*) override {}
};

class TScratchGame {
  public:
    explicit TScratchGame(const TValues& values) {
        for (size_t i = 0; i < values.size(); ++i)
            Game.*kFields[i] = values[i];
    }
    TValues Values() const {
        TValues values;
        for (size_t i = 0; i < values.size(); ++i)
            values[i] = Game.*kFields[i];
        return values;
    }

    TSilentHost Host;
    terzine::TRandom Rng;
    TGame Game{Host, Rng};
};

// One in-memory file for the whole run, reached by path as the loader wants
// one: nothing is written to a disk, and nothing is left behind.
class TMemoryFile {
  public:
    TMemoryFile() : Fd(::memfd_create("settings_fuzz", 0)) {
        Check(Fd >= 0);
        Path = "/proc/self/fd/" + std::to_string(Fd);
    }
    ~TMemoryFile() { ::close(Fd); }

    const std::string& Hold(const void* data, size_t size) {
        Check(::ftruncate(Fd, 0) == 0);
        Check(size == 0 || ::pwrite(Fd, data, size, 0) == static_cast<ssize_t>(size));
        return Path;
    }

  private:
    int Fd;
    std::string Path;
};

TMemoryFile& File() {
    static TMemoryFile file;
    return file;
}

// Loads over `start`, which the file must fully replace.
TValues Load(const void* data, size_t size, const TValues& start) {
    TScratchGame scratch(start);
    terzine::LoadSettings(scratch.Game, File().Hold(data, size));
    return scratch.Values();
}

bool AnyUnlikelyLeft(const TValues& values) {
    for (size_t i = 0; i < values.size(); ++i)
        if (values[i] == kUnlikely[i]) return true;
    return false;
}

std::string Format(const TValues& values) {
    return terzine::FormatSettings(TScratchGame(values).Game);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const TValues loaded = Load(data, size, kUnlikely);
    if (AnyUnlikelyLeft(loaded)) Check(Load(data, size, kDefaults) == loaded);

    const auto* end = static_cast<const uint8_t*>(std::memchr(data, 26, size));
    if (end) Check(Load(data, static_cast<size_t>(end - data), kUnlikely) == loaded);

    const std::string saved = Format(loaded);
    Check(Load(saved.data(), saved.size(), kUnlikely) == loaded);
    return 0;
}
