#pragma once

#include "core/Game.h"
#include "core/GameEnd.h"
#include "core/RunSettings.h"
#include "core/Random.h"
#include "input/BalanceSeries.h"
#include "input/SpinFile.h"
#include "input/SpinHistory.h"
#include "input/UndoHistory.h"
#include "session/SessionObserver.h"
#include "session/SpinLatch.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace terzine {

// One game session: the game and its generator, the spin history with exact
// undo, the balance series, the spin file being read and the settings file.
// It performs every operation of play and tells its observers what changed;
// windows only present it. Operations that fail report to the host and
// leave the session usable.
class TSession final : private TGameHost {
public:
    enum class TImport { Opened, NotAFile, Failed };

    // Tests take undo checkpoints more often, to cross many in a short game.
    TSession(TSessionHost& host, std::string settingsPath,
             size_t checkpointSpins = TUndoHistory::kCheckpointSpins);
    TSession(const TSession&) = delete;
    TSession& operator=(const TSession&) = delete;

    // Watching changes nothing of the game, so a view that only reads may watch.
    void AddObserver(TSessionObserver& observer) const;
    void RemoveObserver(TSessionObserver& observer) const;

    // The settings from the file (calling `onFirstStart` when there is none
    // yet), a new game, a fresh seed and no spin file.
    void Start(const std::function<void()>& onFirstStart);

    // The next number of the spin file, else of the generator. While an
    // operation waits in a message box, new ones are ignored.
    void AutoSpin();
    // A number 0..36 entered by hand.
    void ManualSpin(int32_t number);
    // Restores the game as it stood before the newest listed spin; false
    // when there is none.
    bool UndoSpin();
    void NewGame();
    // Stops reading any spin file; then, when `path` is a regular file,
    // empties the number list and reads spins from it.
    TImport Import(const std::string& path);
    // The same with a spin file already open (a stream the caller keeps).
    void Import(TSpinFile file);
    // The number list as a spin list file, through the one save path.
    bool SaveList(const std::string& path) const;
    void ChangeSetting(int32_t TGame::*setting, int32_t value);
    // Writes the five settings to the settings file.
    bool SaveSettings() const;
    // The five settings at once, as typed into the window's controls one
    // after another: each change told (and so journaled and shown), then
    // the settings file written. False when it cannot be written.
    bool ApplySettings(const TRunSettings& settings);

    // While replaying, the host is shown nothing and its run is not stopped,
    // a won or lost game keeps its seed, and the settings file is not
    // written: a recorded game can be rebuilt silently through the same
    // operations, with the recorded seeds put back by SetSeed.
    void SetReplaying(bool replaying) { Replaying = replaying; }
    bool IsReplaying() const { return Replaying; }
    void SetSeed(uint32_t seed);
    // A recorded spin played again: a drawn one is drawn again, and false
    // when the generator gives another number (nothing is played then); one
    // from a spin file is listed without reading the file.
    bool ReplaySpin(TSpinKind kind, int32_t number);
    // A recorded import: the number list emptied, no file read.
    void ReplayImport();
    // Reads the spin file `path` again from where a recorded game left it,
    // `linesTaken` lines in, keeping the number list. False, reading no
    // file, when it cannot be opened or ends sooner.
    bool ResumeSpinFile(const std::string& path, uint64_t linesTaken);

    const TGame& Game() const { return Play; }
    const TRandom& Generator() const { return Rng; }
    const TSpinHistory& Spins() const { return History; }
    const TBalanceSeries& Series() const { return Balances; }
    bool IsReadingSpinFile() const { return SpinFile.has_value(); }
    // The path the spin file was opened by; empty when none is read.
    const std::string& SpinFileName() const;
    const std::string& SettingsPath() const { return SettingsFile; }
    // Memory held by the two lists, the undo history and the chart's data.
    size_t HistoryMemoryBytes() const;

private:
    // The game's host: the window's, unless replaying.
    void StopRun() override;
    bool PauseOnAttack() override;
    void Alert(const char* text) override;

    int32_t NextSpinNumber();
    void PlaySpin(int32_t number, TSpinKind kind);
    void Settle();
    void EndGame(TGameEnd end);
    void ClearNumbers();
    void OpenSpinFile(TSpinFile file);
    void CloseSpinFile(TSpinFileEnd why);
    void DropSpinFile(TSpinFileEnd why);

    template <typename... TArgs, typename... TValues>
    void Tell(void (TSessionObserver::*event)(TArgs...), const TValues&... values) {
        // By index: an observer may run an operation that tells the others.
        for (size_t i = 0; i < Observers.size(); ++i) (Observers[i]->*event)(values...);
    }

    TSessionHost& Host;
    std::string SettingsFile;
    TRandom Rng;
    TGame Play;
    TSpinHistory History;
    TUndoHistory Undo;
    TBalanceSeries Balances;
    std::optional<TSpinFile> SpinFile;
    TSpinLatch Latch;
    bool Replaying = false;
    mutable std::vector<TSessionObserver*> Observers;
};

} // namespace terzine
