// The session's operations: what each tells its observers and its host, in
// order, and that what it tells is enough to play the same game again.
#include "../session/JournalTestSupport.h"
#include "TestSupport.h"

#include "session/JournalFiles.h"
#include "session/Session.h"
#include "session/SessionJournal.h"
#include "support/ReadySignal.h"

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace terzine {
namespace {

// Pointers to members can be compared but not printed, hence the chain. Whatever matches none of
// the first four is called "risk", so a further setting needs its own branch or the log will
// misname it.
std::string SettingName(int32_t TGame::*setting) {
    if (setting == &TGame::StopWin) return "stop win";
    if (setting == &TGame::StopLoss) return "stop loss";
    if (setting == &TGame::BaseStake) return "base stake";
    if (setting == &TGame::StakeCap) return "stake cap";
    return "risk";
}

// Writes what the session tells, and what it asks of its host, as one log.
class TLog final : public TSessionObserver, public TSessionHost {
  public:
    // Observer and host calls share one list, so a case can check their order against each other,
    // such as "changed" coming before "host: stop". Host calls carry the prefix "host: ".
    std::vector<std::string> Lines;
    // The answer given to PauseOnAttack; only the message box case turns it on.
    bool Pause = false;
    // Runs inside Alert, while the session is still in the middle of the operation that raised it.
    // This is how a case calls back into a busy session.
    std::function<void()> DuringAlert;

    // Leaves the seed out and logs two of the settings, enough to show which game was started.
    void GameStarted(const TGame& game, uint32_t) override {
        Lines.push_back("started " + std::to_string(game.StopWin) + " " +
                        std::to_string(game.RiskLevel));
    }
    // The seed is not logged, because after an ended game it comes from the clock and no fixed
    // expectation could match it.
    void Reseeded(uint32_t) override { Lines.push_back("reseeded"); }
    void NumbersCleared() override { Lines.push_back("cleared"); }
    void SpinFileOpened(const std::string&) override { Lines.push_back("file opened"); }
    void SpinFileClosed(TSpinFileEnd why) override {
        Lines.push_back(why == TSpinFileEnd::AtEnd      ? "file ended"
                        : why == TSpinFileEnd::Replaced ? "file replaced"
                                                        : "file unreadable");
    }
    void SpinFileLineSkipped() override { Lines.push_back("line skipped"); }
    void SpinListed(TSpinKind kind, int32_t number) override {
        Lines.push_back("listed " + test::KindName(kind) + " " + std::to_string(number));
    }
    void SpinUndone() override { Lines.push_back("undone"); }
    void SettingChanged(int32_t TGame::*setting, int32_t value) override {
        Lines.push_back(SettingName(setting) + " " + std::to_string(value));
    }
    void GameChanged() override { Lines.push_back("changed"); }

    void StopRun() override { Lines.push_back("host: stop"); }
    bool PauseOnAttack() override { return Pause; }
    void Alert(const char* text) override {
        Lines.push_back(std::string("host: alert ") + text);
        // The alert's line is already in the list, so anything the callback causes is logged after
        // it. An empty function must not be called, hence the test.
        if (DuringAlert) DuringAlert();
    }
    void ShowMessage(const char* text) override {
        Lines.push_back(std::string("host: message ") + text);
    }
    // Logs that an error was shown but not which one, as its details are not part of what the
    // cases compare.
    void ShowIoError(const TIoError&) override { Lines.push_back("host: io error"); }
    void ShowFileWithoutSpins(const std::string&) override { Lines.push_back("host: no spin"); }
};

// A session on settings far from any end of game, its log cleared.
struct TSessionBench {
    // The order of these three members matters. The session is built from the log and the folder's
    // path, so both must exist first, and as members are destroyed in reverse, both outlive it.
    test::TTempDir Folder;
    TLog Log;
    TSession Session{Log, Folder.Path("MorlanVestri.ini")};

    // Attaches the log first, then sets the levels and starts a game on them. Clearing the log
    // comes last, so that a case's expected lines begin with its own first operation and not with
    // this setup.
    TSessionBench() {
        Session.AddObserver(Log);
        Session.ChangeSetting(&TGame::StopWin, 1000000);
        Session.ChangeSetting(&TGame::StopLoss, 1000000);
        Session.ChangeSetting(&TGame::BaseStake, 1);
        Session.ChangeSetting(&TGame::StakeCap, 64);
        Session.ChangeSetting(&TGame::RiskLevel, 5);
        Session.NewGame();
        Log.Lines.clear();
    }

    std::string SpinFile(const std::string& text) {
        const std::string path = Folder.Path("spins.txt");
        test::WriteBytes(path, text);
        return path;
    }
};

struct TCase {
    const char* Name;
    // Gets a bench of its own, so no case depends on what another has played.
    std::function<void(TSessionBench&)> Play;
    // The complete expected log, in order. An empty list does not mean silence: it skips the
    // comparison, for a case that makes its own checks.
    std::vector<std::string> Log;
};

const TCase kCases[] = {
    {"a keypad spin is listed before its procedure",
     [](TSessionBench& b) { b.Session.ManualSpin(7); },
     {"listed manual 7", "changed"}},
    {"a drawn spin",
     [](TSessionBench& b) {
         // Fixes the draw: seed 1 advances to 134775814, and 37 * 134775814 >> 32 is 1, so the
         // number listed is 1. The expected line computes the same from a fresh generator.
         b.Session.SetSeed(1);
         b.Session.AutoSpin();
     },
     {"reseeded", "listed drawn " + std::to_string(TRandom(1).RandomInt(37)), "changed"}},
    {"a spin file: its spins, a line without one, its end",
     [](TSessionBench& b) {
         // Of the four lines, 5 and 0 are spins; "seven" is not a number and 40 lies beyond 36, so
         // both are skipped.
         EXPECT_EQ(b.Session.Import(b.SpinFile("5\r\nseven\r\n40\r\n0\r\n")),
                   TSession::TImport::Opened);
         // One tick takes one line, and the end is found by a tick of its own: four lines need
         // five ticks.
         for (int tick = 0; tick < 5; ++tick)
             b.Session.AutoSpin();
         EXPECT_FALSE(b.Session.IsReadingSpinFile());
     },
     {"cleared", "file opened", "listed file 5", "changed", "line skipped", "line skipped",
      "listed file 0", "changed", "file ended", "host: stop", "host: alert Fine Estrazione"}},
    {"an import of no file closes the file being read and keeps the list",
     [](TSessionBench& b) {
         b.Session.Import(b.SpinFile("1\r\n"));
         b.Session.AutoSpin();
         // The path names the folder itself. The import is refused, yet the file being read is
         // closed as "replaced"; the log has no second "cleared" and the spin already listed
         // stays.
         EXPECT_EQ(b.Session.Import(b.Folder.Path("")), TSession::TImport::NotAFile);
         EXPECT_EQ(b.Session.Spins().NumberCount(), 1u);
     },
     {"cleared", "file opened", "listed file 1", "changed", "file replaced"}},
    {"undo, and undo of nothing",
     [](TSessionBench& b) {
         b.Session.ManualSpin(3);
         EXPECT_TRUE(b.Session.UndoSpin());
         // The list is empty again, so this returns false and tells nothing: the log holds a
         // single "undone".
         EXPECT_FALSE(b.Session.UndoSpin());
     },
     {"listed manual 3", "changed", "undone", "changed"}},
    {"a new game empties the list and keeps the settings",
     [](TSessionBench& b) {
         b.Session.ManualSpin(3);
         b.Session.NewGame();
         EXPECT_EQ(b.Session.Spins().NumberCount(), 0u);
         // The chart's series is emptied along with the list. The settings stay, as "started
         // 1000000 5" shows.
         EXPECT_EQ(b.Session.Series().size(), 0u);
     },
     {"listed manual 3", "changed", "started 1000000 5", "changed"}},
    {"a setting is told only when it changes",
     [](TSessionBench& b) {
         // The bench has already set the risk to 5, so this call must leave no line.
         b.Session.ChangeSetting(&TGame::RiskLevel, 5);
         b.Session.ChangeSetting(&TGame::RiskLevel, 9);
     },
     {"risk 9"}},
    {"a reached stop win stops the run, says so and re-seeds",
     [](TSessionBench& b) {
         // Changing the level does not end the game by itself; the levels are looked at after the
         // spin. The spin is listed and the change told before the host is asked to stop, and the
         // new seed comes last.
         b.Session.ChangeSetting(&TGame::StopWin, 0);
         b.Session.ManualSpin(1);
     },
     {"stop win 0", "listed manual 1", "changed", "host: stop", "host: message Hai Vinto",
      "reseeded"}},
    {"both levels reached end the game twice",
     [](TSessionBench& b) {
         b.Session.ChangeSetting(&TGame::StopWin, 0);
         b.Session.ChangeSetting(&TGame::StopLoss, 0);
         // Starting a game checks the levels too, without any spin. With both at 0 the win and the
         // loss are each reported in full, with a stop, a message and a new seed.
         b.Session.NewGame();
     },
     {"stop win 0", "stop loss 0", "started 0 5", "changed", "host: stop",
      "host: message Hai Vinto", "reseeded", "host: stop", "host: message Hai perso", "reseeded"}},
    {"replaying shows nothing, stops nothing and keeps the seed",
     [](TSessionBench& b) {
         // Observers are still told everything while replaying; what must be missing from the log
         // are the host's lines and "reseeded".
         b.Session.SetReplaying(true);
         b.Session.ChangeSetting(&TGame::StopWin, 0);
         const uint32_t seed = b.Session.Generator().GetSeed();
         // With a stop win of 0 this spin would end the game. Its seed is compared below, since a
         // replay takes seeds from the record and must not draw its own from the clock.
         b.Session.ManualSpin(1);
         b.Session.Import(b.SpinFile(""));
         b.Session.AutoSpin();
         EXPECT_EQ(b.Session.Generator().GetSeed(), seed);
         // Reports success without writing, so a replay cannot put its settings in place of the
         // user's; the next check finds no file.
         EXPECT_TRUE(b.Session.SaveSettings());
         EXPECT_FALSE(std::filesystem::exists(b.Session.SettingsPath()));
     },
     {"stop win 0", "listed manual 1", "changed", "cleared", "file opened", "file ended"}},
    {"a spin asked for while one waits in a message box is ignored",
     [](TSessionBench& b) {
         b.Log.Pause = true;
         // All three calls arrive while the tenth spin below waits in its alert, and each must be
         // turned away without effect.
         b.Log.DuringAlert = [&b] {
             b.Session.AutoSpin();
             b.Session.ManualSpin(2);
             EXPECT_FALSE(b.Session.UndoSpin());
         };
         // Nine streets arm an attack; the next keypad spin asks for the
         // recovery spins.
         for (int32_t number : {1, 4, 7, 10, 13, 16, 19, 22, 25, 28})
             b.Session.ManualSpin(number);
         // Ten spins were typed and ten are listed, so neither the automatic spin nor the 2 asked
         // for during the alert was taken.
         EXPECT_EQ(b.Session.Spins().NumberCount(), 10u);
         EXPECT_EQ(std::count(b.Log.Lines.begin(), b.Log.Lines.end(),
                              "host: alert Imposta i colpi di recupero"),
                   1);
     },
     {}},
};

TEST(SessionTest, OperationsTellWhatChangedInOrder) {
    for (const TCase& c : kCases) {
        SCOPED_TRACE(c.Name);
        TSessionBench bench;
        c.Play(bench);
        if (c.Log.empty()) continue; // the case checks its own outcome
        // Compares the whole list, so an extra, missing or misplaced line fails the case.
        EXPECT_EQ(bench.Log.Lines, c.Log);
    }
}

// A settings file that cannot be read is reported first, and then the game starts all the same,
// with a stop win of 50 and a risk of 5. Saving must return false, as a folder still stands where
// the file would go.
TEST(SessionTest, UnreadableSettingsFileStillStartsAGame) {
    test::TTempDir folder;
    TLog log;
    // A folder where the file should be: reading it fails.
    std::filesystem::create_directory(folder.Path("MorlanVestri.ini"));
    TSession session(log, folder.Path("MorlanVestri.ini"));
    session.AddObserver(log);
    session.Start([] {});
    ASSERT_FALSE(log.Lines.empty());
    EXPECT_EQ(log.Lines.front(), "host: io error");
    EXPECT_NE(std::find(log.Lines.begin(), log.Lines.end(), "started 50 5"), log.Lines.end());
    EXPECT_FALSE(session.SaveSettings());
}

// What the session tells is a record of the game: played again through the
// same operations, silently, with the told seeds, it gives the same game.
class TRecorder final : public TSessionObserver {
  public:
    // One function for each operation to repeat, in the order told. They run long after the calls
    // that made them, on another session, so they hold copies and no references.
    std::vector<std::function<void(TSession&)>> Steps;

    // Copies the five settings at once, because the game changes as play goes on. The replay sets
    // them and the seed before NewGame, so the new game begins on the same values.
    void GameStarted(const TGame& game, uint32_t seed) override {
        std::vector<std::pair<int32_t TGame::*, int32_t>> settings;
        for (int32_t TGame::*setting : {&TGame::StopWin, &TGame::StopLoss, &TGame::BaseStake,
                                        &TGame::StakeCap, &TGame::RiskLevel})
            settings.emplace_back(setting, game.*setting);
        Steps.push_back([=](TSession& s) {
            for (const auto& [setting, value] : settings)
                s.ChangeSetting(setting, value);
            s.SetSeed(seed);
            s.NewGame();
        });
    }
    // This seed cannot be worked out again, as it comes from the clock, and a replaying session
    // does not re-seed itself. Without this step the draws after an ended game would differ.
    void Reseeded(uint32_t seed) override {
        Steps.push_back([=](TSession& s) { s.SetSeed(seed); });
    }
    // The capture copies the string, although the parameter is a reference. Clearing the list
    // needs no step, since Import does that itself.
    void SpinFileOpened(const std::string& path) override {
        Steps.push_back([=](TSession& s) { s.Import(path); });
    }
    // A tick that listed nothing is played again as such.
    void SpinFileLineSkipped() override {
        Steps.push_back([](TSession& s) { s.AutoSpin(); });
    }
    void SpinFileClosed(TSpinFileEnd why) override {
        // The end of a file is found by a tick, so that tick is repeated. When another file takes
        // its place, the Import that opens the new one closes the old one again in the replay.
        if (why == TSpinFileEnd::AtEnd) Steps.push_back([](TSession& s) { s.AutoSpin(); });
    }
    // Only a typed number has to be handed over. A drawn or file spin is repeated as a tick, which
    // gets the same number from the same seed or the same line of the file.
    void SpinListed(TSpinKind kind, int32_t number) override {
        Steps.push_back([=](TSession& s) {
            if (kind == TSpinKind::Manual)
                s.ManualSpin(number);
            else
                s.AutoSpin();
        });
    }
    void SpinUndone() override {
        Steps.push_back([](TSession& s) { s.UndoSpin(); });
    }
    void SettingChanged(int32_t TGame::*setting, int32_t value) override {
        Steps.push_back([=](TSession& s) { s.ChangeSetting(setting, value); });
    }
};

// A random game of every operation, with games that end and re-seed.
void PlayRandomGame(TSession& played, const std::string& spinFile, int steps, unsigned seed) {
    played.ChangeSetting(&TGame::StopWin, 30); // games end, and re-seed from the clock
    // Plain remainders of mt19937 give the same sequence with every standard library, which the
    // library's distributions do not promise.
    std::mt19937 random(seed);
    for (int step = 0; step < steps; ++step) {
        switch (random() % 50) {
        case 0:
            played.UndoSpin();
            break;
        case 1:
            // The remainder is 0 to 9, so the risk runs from 1 to 10.
            played.ChangeSetting(&TGame::RiskLevel, static_cast<int32_t>(random() % 10) + 1);
            break;
        case 2:
            // A second draw makes this rare: 1 in 50 times 1 in 10 is about six new games in 3000
            // steps. Imports below come to about three.
            if (random() % 10 == 0) played.NewGame();
            break;
        case 3:
            if (random() % 20 == 0) played.Import(spinFile);
            break;
        default:
            // About a third of the spins are typed. The others come from the spin file while one
            // is being read, and from the generator otherwise.
            if (random() % 3 == 0)
                played.ManualSpin(static_cast<int32_t>(random() % 37));
            else
                played.AutoSpin();
        }
    }
}

// The same game: figures, settings, generator, list, chart, spin file and
// undo depth; both sessions are unwound to the start of their lists.
void ExpectSameGame(TSession& rebuilt, TSession& played) {
    EXPECT_TRUE(TGameSnapshot::Take(rebuilt.Game()) == TGameSnapshot::Take(played.Game()));
    EXPECT_EQ(TPlaySettings::Of(rebuilt.Game()), TPlaySettings::Of(played.Game()));
    EXPECT_EQ(rebuilt.Game().StopWin, played.Game().StopWin);
    EXPECT_EQ(rebuilt.Generator().GetSeed(), played.Generator().GetSeed());
    // The counts must agree before the loop reads both lists by index. An ASSERT leaves this
    // function only; the calling test goes on.
    ASSERT_EQ(rebuilt.Spins().NumberCount(), played.Spins().NumberCount());
    for (size_t i = 0; i < played.Spins().NumberCount(); ++i)
        ASSERT_EQ(rebuilt.Spins().NumberInOrder(i), played.Spins().NumberInOrder(i)) << i;
    EXPECT_EQ(rebuilt.Series().size(), played.Series().size());
    EXPECT_EQ(rebuilt.IsReadingSpinFile(), played.IsReadingSpinFile());
    // Uses up both sessions, so this belongs after the other comparisons and callers cannot go on
    // playing them. The rebuilt one must undo as many spins as the played one, then refuse, and
    // show the same figures at the bottom.
    while (played.UndoSpin())
        ASSERT_TRUE(rebuilt.UndoSpin());
    EXPECT_FALSE(rebuilt.UndoSpin());
    EXPECT_TRUE(TGameSnapshot::Take(rebuilt.Game()) == TGameSnapshot::Take(played.Game()));
}

TEST(SessionTest, WhatIsToldPlaysTheSameGameAgain) {
    test::TTempDir folder;
    test::WriteBytes(folder.Path("spins.txt"), "4\r\n17\r\nx\r\n36\r\n0\r\n22\r\n");
    test::TRecordingHost host;
    host.Pause = true;
    TSession played(host, folder.Path("MorlanVestri.ini"), 5);
    TRecorder recorder;
    // Attached before Start, so that the first game, with its settings and seed, is recorded too.
    played.AddObserver(recorder);
    played.Start([] {});
    PlayRandomGame(played, folder.Path("spins.txt"), 3000, 11);
    ASSERT_FALSE(host.Messages.empty()) << "no game ended: the re-seeding went untested";

    test::TRecordingHost silent;
    TSession replayed(silent, folder.Path("unused.ini"), 5);
    // Must come before the steps: otherwise games that end in the replay would show messages and
    // take seeds from the clock. Start is not called, as the recorded first game brings the
    // settings and the seed.
    replayed.SetReplaying(true);
    for (const auto& step : recorder.Steps)
        step(replayed);
    EXPECT_TRUE(silent.Alerts.empty() && silent.Messages.empty() && silent.StopRuns == 0);
    ExpectSameGame(replayed, played);
}

// The journal rebuilds the game silently, and the spin file goes on from
// the same line: a run continues as it would have.
TEST(SessionTest, TheJournalRestoresTheGameWhereItStood) {
    test::TTempDir folder;
    std::string lines;
    // Every seventh line, from the fourth on, holds no number: the file begins 0, 13, 26, x, 15.
    // Restoring the place in the file must therefore count lines, not spins.
    for (int i = 0; i < 400; ++i)
        lines += i % 7 == 3 ? "x\r\n" : std::to_string(i * 13 % 37) + "\r\n";
    test::WriteBytes(folder.Path("spins.txt"), lines);
    for (const unsigned seed : {3u, 11u, 29u}) {
        SCOPED_TRACE(seed);
        test::TRecordingHost host;
        TSession played(host, folder.Path("MorlanVestri.ini"), 5);
        played.Start([] {});
        TSessionJournal journal(played, folder.Path("state"));
        PlayRandomGame(played, folder.Path("spins.txt"), 2000, seed);
        // A fresh import followed by five ticks stops after the fifth of 400 lines, with four
        // spins listed and one line skipped. So at least this seed is restored in mid-file.
        if (seed == 29) played.Import(folder.Path("spins.txt")); // ends reading a file
        for (int i = 0; i < 5; ++i)
            played.AutoSpin();

        test::TRecordingHost silent;
        TSession restored(silent, folder.Path("MorlanVestri.ini"), 5);
        restored.Start([] {});
        // The journal is read while the played session still has it open, so the entries must have
        // reached the file already.
        const TRestoreOutcome outcome = RestoreSession(restored, ReadJournalFile(journal.Path()));
        EXPECT_FALSE(outcome.Damaged);
        EXPECT_FALSE(outcome.SpinFileLost);
        EXPECT_EQ(outcome.Spins, played.Spins().NumberCount());
        EXPECT_TRUE(silent.Alerts.empty() && silent.Messages.empty() && silent.StopRuns == 0);
        for (int i = 0; i < 5; ++i) {
            // A growing number of messages shows that the tick ended a game.
            const size_t ended = host.Messages.size();
            played.AutoSpin();
            restored.AutoSpin();
            // An ended game reseeds both from the clock, which may have
            // ticked between them; the play after it must still agree.
            if (host.Messages.size() != ended) restored.SetSeed(played.Generator().GetSeed());
        }
        ExpectSameGame(restored, played);
    }
}

// A journal cut at any byte restores the whole entries before the cut and
// never more; cut at an entry's end, it is not damaged.
TEST(SessionTest, AJournalCutAtAnyByteRestoresItsWholeEntries) {
    test::TTempDir folder;
    test::TRecordingHost host;
    TSession played(host, folder.Path("MorlanVestri.ini"), 5);
    played.Start([] {});
    TSessionJournal journal(played, folder.Path("state"));
    // Sixty steps keep the journal short, since a session is restored for each of its bytes. The
    // spin file named here is never written.
    PlayRandomGame(played, folder.Path("none.txt"), 60, 5);
    const TJournalReading whole = ReadJournalFile(journal.Path());
    ASSERT_FALSE(whole.Damaged);
    // Runs from the empty journal up to and including the whole one, hence <=.
    for (size_t cut = 0; cut <= whole.Bytes.size(); ++cut) {
        SCOPED_TRACE(cut);
        const TJournalReading reading = ReadJournal(whole.Bytes.substr(0, cut));
        test::TRecordingHost silent;
        TSession restored(silent, folder.Path("MorlanVestri.ini"), 5);
        restored.Start([] {});
        const TRestoreOutcome outcome = RestoreSession(restored, reading);
        EXPECT_EQ(outcome.Damaged, reading.Damaged);
        EXPECT_LE(outcome.Spins, played.Spins().NumberCount());
        EXPECT_TRUE(silent.Alerts.empty() && silent.Messages.empty());
        // The comparison undoes all the spins of the played session, whose count the check above
        // needs in each earlier pass. It can run only at the last cut, where both games are also
        // meant to be equal.
        if (cut == whole.Bytes.size()) ExpectSameGame(restored, played);
    }
}

// What a window showed after each of its operations, appended with one
// write(2) so that a kill leaves whole records behind.
struct TShownRecord {
    // The record is written and read back as raw bytes, so its members must be plain values
    // without pointers. Writer and reader are the same program, so the layout agrees.
    uint64_t Spins;
    TGameSnapshot Game;
    uint32_t Seed;
};

// Plays until killed: a run of drawn spins, or typed ones; after each spin
// the figures shown are recorded, and after the first it tells it is ready.
[[noreturn]] void PlayUntilKilled(const std::string& folder, bool typed, int logFd,
                                  test::TReadySignal& playing) {
    test::TRecordingHost host;
    TSession session(host, folder + "/MorlanVestri.ini");
    session.Start([] {});
    // Levels this high keep the game from ending, so a run is not broken off by a message and a
    // new seed.
    session.ChangeSetting(&TGame::StopWin, 1000000);
    session.ChangeSetting(&TGame::StopLoss, 1000000);
    TSessionJournal journal(session, folder + "/state");
    std::mt19937 random(typed ? 7 : 3);
    for (;;) {
        if (random() % 97 == 0)
            session.UndoSpin();
        else if (typed)
            session.ManualSpin(static_cast<int32_t>(random() % 37));
        else
            session.AutoSpin();
        // Taken after the operation has returned, as a window would show it. The journal has the
        // spin earlier, which is why a kill between the two leaves it one spin ahead.
        const TShownRecord shown{session.Spins().NumberCount(), TGameSnapshot::Take(session.Game()),
                                 session.Generator().GetSeed()};
        // Leaves with _exit, because a forked child must not run the exit handlers it copied from
        // the test program. The parent notices, as the child then did not die by a signal.
        if (::write(logFd, &shown, sizeof shown) != static_cast<ssize_t>(sizeof shown)) ::_exit(3);
        // Told after the write, so that a whole record is in the log once the parent stops
        // waiting.
        playing.Tell();
    }
}

// Killed at pseudo-random moments, a run and typed spins come back as the
// window last showed them, or with the one spin listed after.
TEST(SessionTest, AKilledGameRestoresAsItWasShown) {
    std::mt19937 moments(2024);
    for (int kill = 0; kill < 8; ++kill) {
        const bool typed = kill % 2 == 1;
        SCOPED_TRACE(std::string(typed ? "typed, kill " : "run, kill ") + std::to_string(kill));
        test::TTempDir folder;
        const std::string log = folder.Path("shown.log");
        // Opened before the fork so that the child inherits it; the parent closes its own copy
        // afterwards.
        const int logFd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        ASSERT_GE(logFd, 0);
        test::TReadySignal playing;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // Never returns in the child, which would otherwise run the rest of the test as a second
        // parent.
        if (child == 0) PlayUntilKilled(folder.Path(""), typed, logFd, playing);
        ::close(logFd);
        // Once it plays, the pseudo-random wait only moves the kill among
        // its spins.
        const bool played = playing.Wait();
        if (played) std::this_thread::sleep_for(std::chrono::microseconds(moments() % 200000));
        ::kill(child, SIGKILL);
        // The child is killed and waited for before any check can leave the test, so a failure
        // leaves no process behind.
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(played) << "the child never played";
        ASSERT_TRUE(WIFSIGNALED(status));

        std::string records;
        {
            std::ifstream in(log, std::ios::binary);
            records.assign(std::istreambuf_iterator<char>(in), {});
        }
        ASSERT_GE(records.size(), sizeof(TShownRecord)) << "the child played nothing";
        TShownRecord last;
        // The integer division drops an incomplete record at the end: two and a half records give
        // 2 - 1, the offset of the second. The bytes are copied because a string's buffer need not
        // be aligned for the struct.
        std::memcpy(&last, records.data() + (records.size() / sizeof last - 1) * sizeof last,
                    sizeof last);

        // The child has been waited for, so it no longer holds the journal, and exactly its one
        // journal must be found as interrupted.
        std::vector<TLockedJournal> interrupted = FindInterruptedJournals(folder.Path("state"));
        ASSERT_EQ(interrupted.size(), 1u);
        test::TRecordingHost silent;
        TSession restored(silent, folder.Path("MorlanVestri.ini"));
        restored.Start([] {});
        const TRestoreOutcome outcome = RestoreSession(restored, ReadJournal(interrupted.front()));
        const uint64_t spins = restored.Spins().NumberCount();
        // A kill can cut the write of the newest entry where it crosses a
        // page of the file: that entry reads as damaged and is the only one
        // lost. The journal takes a spin as it is listed, before it is shown.
        ASSERT_TRUE(spins == last.Spins || spins == last.Spins + 1 || spins + 1 == last.Spins)
            << spins << " restored, " << last.Spins << " shown";
        // The figures can be compared only at the count last recorded; one spin more or fewer has
        // no matching record here. The seed is checked as well, so that the next draw would be the
        // one the killed game was about to make.
        if (spins == last.Spins) {
            EXPECT_TRUE(TGameSnapshot::Take(restored.Game()) == last.Game);
            EXPECT_EQ(restored.Generator().GetSeed(), last.Seed);
        }
    }
}

} // namespace
} // namespace terzine
