// Reads any bytes as a run's checkpoint, and its rows beside it: the reader
// either hands back a state or refuses the file (TCheckpointRefused);
// anything else thrown is a finding. A state it accepts must fit the run it
// was read for and write back to a checkpoint that reads the same.
//
// The first byte picks the run the file is read for and how the rest is laid
// out:
//   bits 0-1  the run: a study; a sweep of two cells; a study keeping its
//             CSV rows and histograms; a shard keeping its partial rows
//   bit 2     sign the figures: append the CRC line a saved checkpoint ends
//             with, so that the JSON reading and the figures' checks are
//             reached (random bytes never match a check sum)
//   bit 3     the next two bytes (little-endian) give how many of the
//             following bytes are written as FILE.rows; the rest is FILE
#include "core/Crc32c.h"
#include "fuzz/FuzzInput.h"
#include "runfiles/Checkpoint.h"

#include <fmt/format.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>

using namespace terzine;

namespace {

namespace fs = std::filesystem;

void Check(bool condition) {
    if (!condition) std::abort();
}

// A folder of the process's own, removed when it ends; in memory when the
// machine has /dev/shm, since every input is written to a file.
class TScratch {
  public:
    TScratch() {
        const fs::path base =
            fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        Folder = base / fmt::format("terzine-checkpoint-fuzz.{}", ::getpid());
        fs::create_directories(Folder);
    }
    ~TScratch() {
        std::error_code ignored;
        fs::remove_all(Folder, ignored);
    }
    std::string File() const { return (Folder / "ck").string(); }

  private:
    fs::path Folder;
};

void WriteFile(const std::string& path, std::string_view bytes) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    Check(file != nullptr);
    Check(std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size());
    Check(std::fclose(file) == 0);
}

// The runs the seed corpus was saved by: terzine-sim with the commands
// below, --max-spins 1000 --seed 1 --threads 1 --checkpoint ck, default
// settings, stopped after 60 games (TERZINE_SIM_CHECKPOINT_EVERY_GAMES=20
// TERZINE_SIM_STOP_AFTER_GAMES=60).
TCheckpointRun RunOf(int variant) {
    TStudyConfig study;
    study.Games = 200;
    study.MaxSpins = 1000;
    study.Seed = 1;
    TCheckpointRun run;
    switch (variant) {
    case 0: // study --games 200
        run.Config = StudySweep(study);
        break;
    case 1: // sweep --risk 1,2 --games 50
        study.Games = 50;
        run.Config.Study = study;
        run.Config.Grid = TSweepGrid(study.Settings, {TSweepAxis{TSetting::Risk, {1, 2}}});
        break;
    case 2: // study --games 200 --csv rows.csv --html page.html
        run.Config = StudySweep(study);
        run.Csv = "rows.csv";
        run.Html = "page.html";
        run.Rows = TCheckpointRows::Csv;
        run.Histograms = true;
        break;
    default: // study --games 200 --shard 0/2 --partial p.json, its seed drawn
        run.Config = StudySweep(study, TShard{0, 2, ShardGames(0, 2, study.Games)});
        run.SeedGiven = false;
        run.Partial = "p.json";
        run.Rows = TCheckpointRows::Partial;
    }
    return run;
}

// The figures as a save would end them: a newline, then the CRC line.
std::string Signed(std::string figures) {
    if (figures.empty() || figures.back() != '\n') figures += '\n';
    return figures + fmt::format("crc32c {:08x}\n", Crc32c(figures));
}

std::optional<TCheckpointState> ReadOrRefuse(const std::string& path, const TCheckpointRun& run) {
    try {
        std::optional<TCheckpointState> state = ReadCheckpoint(path, run);
        Check(state.has_value()); // the file is there
        return state;
    } catch (const TCheckpointRefused&) {
        return std::nullopt;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "checkpoint reader threw other than a refusal: %s\n", e.what());
        std::abort();
    }
}

// An accepted state fits its run, and saved again it reads back the same
// (the elapsed time aside, which goes through a double).
void CheckAccepted(const std::string& path, const TCheckpointRun& run, TCheckpointState state) {
    Check(state.Start.Cells.size() <= run.Config.Grid.Cells());
    for (size_t i = 0; i < state.Start.Cells.size(); ++i)
        Check(state.Start.Cells[i].Games <= CellConfig(run.Config, i).Games);
    Check(state.Histograms.has_value() == run.Histograms);
    if (run.Rows != TCheckpointRows::None) Check(state.Rows == state.Games());
    if (run.SeedGiven) Check(state.Seed == run.Config.Study.Seed);

    state.Start.Elapsed = {};
    const std::string text = CheckpointText(run, state);
    WriteFile(path, text);
    std::optional<TCheckpointState> again;
    try {
        again = ReadCheckpoint(path, run);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "an accepted checkpoint written back is refused: %s\n", e.what());
        std::abort();
    }
    Check(again.has_value());
    again->Start.Elapsed = {};
    Check(CheckpointText(run, *again) == text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const TScratch scratch; // one folder for the whole run
    if (size == 0) return 0;
    const uint8_t flags = data[0];
    std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::string path = scratch.File();

    std::error_code ignored;
    fs::remove(CheckpointRowsPath(path), ignored);
    if (flags & 8) {
        TFuzzInput in(reinterpret_cast<const uint8_t*>(rest.data()), rest.size());
        const size_t rowsSize = in.Take<uint16_t>();
        rest.remove_prefix(std::min<size_t>(2, rest.size()));
        const std::string_view rows = rest.substr(0, rowsSize);
        rest.remove_prefix(rows.size());
        WriteFile(CheckpointRowsPath(path), rows);
    }
    WriteFile(path, (flags & 4) ? Signed(std::string(rest)) : std::string(rest));

    const TCheckpointRun run = RunOf(flags & 3);
    if (std::optional<TCheckpointState> state = ReadOrRefuse(path, run))
        CheckAccepted(path, run, *state);
    return 0;
}
