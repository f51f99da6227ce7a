#include "session/Session.h"

#include "core/TextFile.h"
#include "core/Wheel.h"
#include "input/SpinLines.h"
#include "settings/Settings.h"

#include <algorithm>
#include <filesystem>
#include <utility>

namespace terzine {
namespace {

// Written in slices so that saving ten million lines needs no whole copy.
constexpr size_t kSaveSliceBytes = 64 * 1024;

bool IsRegularFile(const std::string& path) {
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

} // namespace

TSession::TSession(TSessionHost& host, std::string settingsPath, size_t checkpointSpins)
    : Host(host), SettingsFile(std::move(settingsPath)), Play(*this, Rng), Undo(checkpointSpins) {}

void TSession::AddObserver(TSessionObserver& observer) const {
    Observers.push_back(&observer);
}

void TSession::RemoveObserver(TSessionObserver& observer) const {
    Observers.erase(std::remove(Observers.begin(), Observers.end(), &observer), Observers.end());
}

// ---------------------------------------------------------------------------
// The game's host

void TSession::StopRun() {
    if (!Replaying) Host.StopRun();
}

// Asked even while replaying: the answer only decides what is shown.
bool TSession::PauseOnAttack() {
    return Host.PauseOnAttack();
}

void TSession::Alert(const char* text) {
    if (!Replaying) Host.Alert(text);
}

// ---------------------------------------------------------------------------
// Play

void TSession::Start(const std::function<void()>& onFirstStart) {
    try {
        InitSettings(Play, SettingsFile, onFirstStart);
    } catch (const TIoError& error) {
        // The settings are in place (defaults, or what the file gave before
        // the failure); the game must still start.
        if (!Replaying) Host.ShowIoError(error);
    }
    Play.ResetGame();
    ClearNumbers();
    Balances.Restart(Play.SpinCount);
    Rng.Randomize();
    DropSpinFile(TSpinFileEnd::Replaced);
    Tell(&TSessionObserver::GameStarted, Play, Rng.GetSeed());
    Settle();
}

void TSession::AutoSpin() {
    // A tick that falls due while a spin waits in a message box is dropped.
    if (Latch.IsHeld()) return;
    const TSpinLatch::TScope spin(Latch);
    const TSpinKind kind = SpinFile ? TSpinKind::FromFile : TSpinKind::Drawn;
    const int32_t number = NextSpinNumber();
    if (number >= 0) PlaySpin(number, kind);
}

int32_t TSession::NextSpinNumber() {
    if (!SpinFile) return static_cast<int32_t>(Rng.RandomInt(kWheelNumbers));
    try {
        if (!SpinFile->AtEnd()) {
            const int32_t number = SpinFile->ReadSpin();
            if (number == TSpinFile::kNoSpin) Tell(&TSessionObserver::SpinFileLineSkipped);
            return number;
        }
        const bool gaveNoSpin = SpinFile->GaveNoSpin();
        const std::string name = SpinFile->Name();
        CloseSpinFile(TSpinFileEnd::AtEnd);
        StopRun();
        if (!gaveNoSpin)
            Alert(kItalianEndCaptions[TGameEnd::FileEnd]);
        else if (!Replaying)
            Host.ShowFileWithoutSpins(name);
    } catch (const TIoError& error) {
        // A file that cannot be read would fail again at every tick: give
        // it up, go back to the random draw and stop the run before saying so.
        DropSpinFile(TSpinFileEnd::Unreadable);
        StopRun();
        if (!Replaying) Host.ShowIoError(error);
    }
    return TSpinFile::kNoSpin;
}

void TSession::ManualSpin(int32_t number) {
    if (Latch.IsHeld()) return;
    const TSpinLatch::TScope spin(Latch);
    PlaySpin(number, TSpinKind::Manual);
}

void TSession::PlaySpin(int32_t number, TSpinKind kind) {
    Undo.RecordBefore(History.NumberCount(), Play, Rng, kind);
    const int64_t stakePlayed = Play.Attacking ? Play.Stake : 0;
    Play.CurrentNumber = number;
    History.ListSpin(number, kind);
    Tell(&TSessionObserver::SpinListed, kind, number);
    if (kind == TSpinKind::Manual)
        Play.ProcessManualSpin();
    else
        Play.ProcessAutoSpin();
    Undo.RecordAfter(Play, Rng);
    Balances.Push(Play.Balance, stakePlayed);
    Settle();
}

// The figures are shown before a reached stop level ends the game.
void TSession::Settle() {
    Tell(&TSessionObserver::GameChanged);
    if (HasReachedStopWin(Play)) EndGame(TGameEnd::Won);
    if (HasReachedStopLoss(Play)) EndGame(TGameEnd::Lost);
}

void TSession::EndGame(TGameEnd end) {
    if (Replaying) return;
    Host.StopRun();
    Host.ShowMessage(kItalianEndCaptions[end]);
    Rng.Randomize();
    Tell(&TSessionObserver::Reseeded, Rng.GetSeed());
}

// The replay behind an undo is silent, so no message can open.
bool TSession::UndoSpin() {
    if (Latch.IsHeld() || History.NumberCount() == 0) return false;
    Undo.UndoInto(Play, History);
    History.RemoveNewest();
    if (!Balances.empty()) Balances.PopBack();
    Tell(&TSessionObserver::SpinUndone);
    Tell(&TSessionObserver::GameChanged);
    return true;
}

void TSession::NewGame() {
    if (Latch.IsHeld()) return;
    Play.ResetGame();
    ClearNumbers();
    Play.SpinCount = 0;
    Balances.Restart(Play.SpinCount);
    Tell(&TSessionObserver::GameStarted, Play, Rng.GetSeed());
    Settle();
}

void TSession::SetSeed(uint32_t seed) {
    Rng.SetSeed(seed);
    Tell(&TSessionObserver::Reseeded, seed);
}

bool TSession::ReplaySpin(TSpinKind kind, int32_t number) {
    if (kind == TSpinKind::Manual) {
        ManualSpin(number);
        return true;
    }
    if (kind == TSpinKind::Drawn) {
        TRandom draw = Rng;
        if (static_cast<int32_t>(draw.RandomInt(kWheelNumbers)) != number) return false;
        Rng = draw;
    }
    const TSpinLatch::TScope spin(Latch);
    PlaySpin(number, kind);
    return true;
}

void TSession::ReplayImport() {
    DropSpinFile(TSpinFileEnd::Replaced);
    ClearNumbers();
    Tell(&TSessionObserver::NumbersCleared);
}

bool TSession::ResumeSpinFile(const std::string& path, uint64_t linesTaken) {
    try {
        if (!IsRegularFile(path)) return false;
        TSpinFile file = TSpinFile::Open(path);
        for (uint64_t line = 0; line < linesTaken; ++line) {
            if (file.AtEnd()) return false;
            file.ReadSpin();
        }
        DropSpinFile(TSpinFileEnd::Replaced);
        OpenSpinFile(std::move(file));
        return true;
    } catch (const TIoError&) {
        return false;
    }
}

void TSession::ClearNumbers() {
    History.ClearNumbers();
    Undo.Clear();
}

// ---------------------------------------------------------------------------
// Spin list files

TSession::TImport TSession::Import(const std::string& path) {
    try {
        if (SpinFile) CloseSpinFile(TSpinFileEnd::Replaced);
        if (!IsRegularFile(path)) return TImport::NotAFile;
        ClearNumbers();
        Tell(&TSessionObserver::NumbersCleared);
        OpenSpinFile(TSpinFile::Open(path));
        return TImport::Opened;
    } catch (const TIoError& error) {
        if (!Replaying) Host.ShowIoError(error);
        return TImport::Failed;
    }
}

void TSession::Import(TSpinFile file) {
    DropSpinFile(TSpinFileEnd::Replaced);
    ClearNumbers();
    Tell(&TSessionObserver::NumbersCleared);
    OpenSpinFile(std::move(file));
}

void TSession::OpenSpinFile(TSpinFile file) {
    SpinFile.emplace(std::move(file));
    Tell(&TSessionObserver::SpinFileOpened, SpinFile->Name());
}

const std::string& TSession::SpinFileName() const {
    static const std::string none;
    return SpinFile ? SpinFile->Name() : none;
}

// The file is given up before its close is tried: a failing close reports
// an error, but the file is not read again.
void TSession::CloseSpinFile(TSpinFileEnd why) {
    std::optional<TSpinFile> file = std::exchange(SpinFile, std::nullopt);
    Tell(&TSessionObserver::SpinFileClosed, why);
    file->Close();
}

void TSession::DropSpinFile(TSpinFileEnd why) {
    if (!SpinFile) return;
    SpinFile.reset();
    Tell(&TSessionObserver::SpinFileClosed, why);
}

// Written through the program's one save path: a failed save leaves any
// previous file whole, and a symlink keeps pointing at the saved list.
bool TSession::SaveList(const std::string& path) const {
    try {
        TOutputFile file(path);
        std::string slice;
        slice.reserve(kSaveSliceBytes + 32);
        for (size_t i = 0; i < History.NumberCount(); ++i) {
            AppendSpinListLine(slice, History.NumberInOrder(i));
            if (slice.size() < kSaveSliceBytes) continue;
            file.Write(slice);
            slice.clear();
        }
        file.Write(slice);
        file.Commit();
        return true;
    } catch (const TIoError& error) {
        if (!Replaying) Host.ShowIoError(error);
        return false;
    }
}

// ---------------------------------------------------------------------------
// Settings

void TSession::ChangeSetting(int32_t TGame::*setting, int32_t value) {
    if (Play.*setting == value) return;
    Play.*setting = value;
    Tell(&TSessionObserver::SettingChanged, setting, value);
}

bool TSession::SaveSettings() const {
    if (Replaying) return true;
    try {
        terzine::SaveSettings(Play, SettingsFile);
        return true;
    } catch (const TIoError& error) {
        Host.ShowIoError(error);
        return false;
    }
}

bool TSession::ApplySettings(const TRunSettings& settings) {
    for (const TSettingInfo& info : kSettings)
        ChangeSetting(info.Member, settings.*info.Member);
    return SaveSettings();
}

size_t TSession::HistoryMemoryBytes() const {
    return History.MemoryBytes() + Undo.MemoryBytes() + Balances.MemoryBytes();
}

} // namespace terzine
