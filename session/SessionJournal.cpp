/*
 * Keeps a session and its journal in step in both directions. As an observer of the session, the
 * journal hands each event to the writer as one entry; the other way, a recorded journal is played
 * entry by entry through the session's own operations. To go on from an old game, restore it first
 * and then build the journal with the kept entries, so that the replayed operations are not
 * recorded a second time.
 */
#include "session/SessionJournal.h"

#include "core/RunSettings.h"

#include <utility>

namespace terzine {
namespace {

// The setting's row in kSettings, which is how entries name a setting; -1 when the table has no
// such member.
int SettingIndex(int32_t TGame::*setting) {
    for (size_t i = 0; i < kSettingCount; ++i)
        if (setting == static_cast<int32_t TGame::*>(kSettings[i].Member))
            return static_cast<int>(i);
    return -1;
}

// Plays a journal's entries through the session's own operations, keeping
// the place in the spin file for the end.
class TReplay final : public TJournalVisitor {
  public:
    explicit TReplay(TSession& session) : Session(session) {}

    // Settings and seed go in before NewGame, so the game begins with the recorded ones already in
    // force.
    void OnStart(const TRunSettings& settings, uint32_t seed) override {
        if (Stopped) return;
        for (const TSettingInfo& info : kSettings)
            Session.ChangeSetting(info.Member, settings.*info.Member);
        Session.SetSeed(seed);
        Session.NewGame();
        Encoder.Start(Applied, settings, seed);
    }
    void OnReseed(uint32_t seed) override {
        if (Stopped) return;
        Session.SetSeed(seed);
        Encoder.Reseed(Applied, seed);
    }
    // Only notes the path and restarts the line count. The file itself is opened once, after the
    // replay, and only if no later entry closed it.
    void OnSpinFileOpened(std::string_view path) override {
        if (Stopped) return;
        Session.ReplayImport();
        FilePath = path;
        LinesTaken = 0;
        FileOpen = true;
        Encoder.SpinFileOpened(Applied, path);
    }
    void OnSpinFileClosed() override {
        if (Stopped) return;
        FileOpen = false;
        Encoder.SpinFileClosed(Applied);
    }
    // Skipped lines count towards the place in the file: 3 spins and 2 skipped lines leave
    // LinesTaken at 5.
    void OnSpinFileLineSkipped() override {
        if (Stopped) return;
        ++LinesTaken;
        Encoder.SpinFileLineSkipped(Applied);
    }
    // A refused spin is neither counted nor encoded, so Applied ends at the last entry that took
    // effect.
    void OnSpin(TSpinKind kind, int32_t number) override {
        if (Stopped) return;
        Stopped = !Session.ReplaySpin(kind, number);
        if (Stopped) return;
        if (kind == TSpinKind::FromFile) ++LinesTaken;
        Encoder.Spin(Applied, kind, number);
    }
    // LinesTaken stays as it is: after 3 spins from the file and one undo, 3 lines are still
    // taken.
    void OnUndo() override {
        if (Stopped) return;
        Session.UndoSpin();
        Encoder.Undo(Applied);
    }
    void OnSettingChanged(int index, int32_t value) override {
        if (Stopped) return;
        Session.ChangeSetting(kSettings[index].Member, value);
        Encoder.SettingChanged(Applied, index, value);
    }

    // A drawn spin the generator no longer gives: the journal does not
    // belong to these rules, and nothing after it can be trusted.
    bool Stopped = false;
    bool FileOpen = false;
    std::string FilePath;
    uint64_t LinesTaken = 0;
    // The entries played, as a journal of their own: what a journal that
    // goes on from this game must start with.
    std::string Applied{TJournalEncoder::kHeader};

  private:
    TSession& Session;
    TJournalEncoder Encoder;
};

// Follows the length of the number list: a new game and an import empty it.
class TListLength final : public TJournalVisitor {
  public:
    uint64_t Spins = 0;

    void OnStart(const TRunSettings&, uint32_t) override { Spins = 0; }
    void OnReseed(uint32_t) override {}
    void OnSpinFileOpened(std::string_view) override { Spins = 0; }
    void OnSpinFileClosed() override {}
    void OnSpinFileLineSkipped() override {}
    void OnSpin(TSpinKind, int32_t) override { ++Spins; }
    void OnUndo() override {
        if (Spins > 0) --Spins;
    }
    void OnSettingChanged(int, int32_t) override {}
};

} // namespace

// Works from the entries alone, with no session: a start, 5 spins, an import, 2 spins and an undo
// give 1.
uint64_t SpinsListed(const TJournalReading& reading) {
    TListLength length;
    reading.Replay(length);
    return length.Spins;
}

// The session's game began before this observer was added, so a new journal has to write its start
// entry here.
TSessionJournal::TSessionJournal(TSession& session, const std::string& folder,
                                 const TJournalReading* restored)
    : Session(session), Writer(folder, restored) {
    if (!restored) GameStarted(session.Game(), session.Generator().GetSeed());
    Session.AddObserver(*this);
}

TSessionJournal::~TSessionJournal() {
    Session.RemoveObserver(*this);
}

// Reports at once a failure met before there was a callback, such as one in the constructor.
void TSessionJournal::OnUnprotected(std::function<void(const std::string&)> report) {
    Unprotected = std::move(report);
    ReportFailure();
}

// Without a callback the failure is left in the writer, to be taken once one is set.
void TSessionJournal::ReportFailure() {
    if (!Unprotected || Writer.Protected()) return;
    if (std::optional<std::string> failure = Writer.TakeFailure()) Unprotected(*failure);
}

void TSessionJournal::SyncIfDue() {
    Writer.SyncIfDue(TJournalClock::now());
    ReportFailure();
}

void TSessionJournal::Sync() {
    Writer.Sync();
    ReportFailure();
}

void TSessionJournal::Finish() {
    Writer.Finish();
}

void TSessionJournal::GameStarted(const TGame& game, uint32_t seed) {
    Writer.Start(TRunSettings::From(game), seed);
    ReportFailure();
}

// Does not report by itself; a failure here is told at the next spin, game start or sync.
void TSessionJournal::Reseeded(uint32_t seed) {
    Writer.Reseed(seed);
}

void TSessionJournal::SpinFileOpened(const std::string& path) {
    Writer.SpinFileOpened(path);
}

// Why the file stopped being read changes nothing a rebuilt game needs.
void TSessionJournal::SpinFileClosed(TSpinFileEnd) {
    Writer.SpinFileClosed();
}

void TSessionJournal::SpinFileLineSkipped() {
    Writer.SpinFileLineSkipped();
}

void TSessionJournal::SpinListed(TSpinKind kind, int32_t number) {
    Writer.Spin(kind, number);
    ReportFailure();
}

void TSessionJournal::SpinUndone() {
    Writer.Undo();
}

void TSessionJournal::SettingChanged(int32_t TGame::*setting, int32_t value) {
    const int index = SettingIndex(setting);
    if (index >= 0) Writer.SettingChanged(index, value);
}

// The replaying flag stays on until the spin file is reopened, then returns to what the caller
// had.
TRestoreOutcome RestoreSession(TSession& session, const TJournalReading& reading) {
    const bool wasReplaying = session.IsReplaying();
    session.SetReplaying(true);
    TReplay replay(session);
    reading.Replay(replay);
    TRestoreOutcome outcome;
    outcome.Damaged = reading.Damaged || replay.Stopped;
    // If the 7th entry is refused, the 6 before it are read back as the kept journal; otherwise
    // the whole reading is kept.
    outcome.Kept = replay.Stopped ? ReadJournal(std::move(replay.Applied)) : reading;
    if (replay.FileOpen)
        outcome.SpinFileLost = !session.ResumeSpinFile(replay.FilePath, replay.LinesTaken);
    session.SetReplaying(wasReplaying);
    outcome.Spins = session.Spins().NumberCount();
    return outcome;
}

} // namespace terzine
