/*
 * Checks the life of journal files in a temporary folder: creation, search after a crash, keeping
 * aside, removal and pruning. Writers in this process and forked programs leave journals behind,
 * and the tests then compare folder listings and search results. What FindInterruptedJournals
 * returns holds its journals while it lives, so a test must clear it or move from it before
 * another search can offer them again. File times are set by hand wherever the order of games
 * matters.
 */
#include "session/JournalFiles.h"

#include "tests/session/JournalTestSupport.h"
#include "tests/unit/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace terzine {
namespace {

using test::kSmallGameLines;
using test::LinesOf;
using test::PlaySmallGame;
using test::TTempDir;
using test::WriteBytes;

// Sorted because a directory is listed in no particular order. An empty result means that the
// folder exists and holds nothing, since a folder that does not exist makes the iterator throw.
std::vector<std::string> FolderNames(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// Keeps the order of the search, which the tests compare as well.
std::vector<std::string> PathsOf(const std::vector<TLockedJournal>& journals) {
    std::vector<std::string> paths;
    for (const TLockedJournal& journal : journals)
        paths.push_back(journal.Path);
    return paths;
}

void SetModified(const std::string& path, time_t seconds) {
    const timespec times[2] = {{seconds, 0}, {seconds, 0}};
    // ASSERT_EQ leaves only this helper when it fails; the calling test is marked as failed but
    // runs on.
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0) << path;
}

// Another program playing in the same folder: it lists `spins` spins, never
// syncs, tells its journal's path and then lives until it is killed.
class TOtherProgram {
  public:
    // Returns once the child has sent its path, which it does after listing all its spins, so a
    // test starts from a known state without waiting by the clock.
    TOtherProgram(const std::string& folder, int spins) {
        int channel[2];
        if (::pipe(channel) != 0) throw std::runtime_error("pipe");
        Pid = ::fork();
        if (Pid == 0) {
            ::close(channel[0]);
            // Created after the fork, so this journal is opened by the child alone and its death
            // is enough to let it go.
            TJournalWriter writer(folder);
            writer.Start({50, 1000, 1, 64, 5}, 7);
            for (int i = 0; i < spins; ++i)
                writer.Spin(TSpinKind::Manual, i % 37);
            // The newline marks the end of the path, as a pipe may deliver it in pieces.
            const std::string path = writer.Path() + "\n";
            if (::write(channel[1], path.data(), path.size()) < 0) ::_exit(1);
            // Never leaves this scope: the writer's destructor does not run, and the child does
            // not go on into the tests. pause returns after a handled signal, hence the loop.
            for (;;)
                ::pause();
        }
        ::close(channel[1]);
        char buffer[4096];
        ssize_t got;
        // Stops at the newline, because the child keeps its end open and the pipe would not reach
        // its end while it lives. If the child dies first, read returns 0 and the path stays
        // without its newline.
        while ((got = ::read(channel[0], buffer, sizeof buffer)) > 0)
            if (JournalPath.append(buffer, static_cast<size_t>(got)).ends_with('\n')) break;
        ::close(channel[0]);
        if (!JournalPath.empty()) JournalPath.pop_back();
    }
    ~TOtherProgram() { Kill(); }

    void Kill() {
        // Makes a second call harmless, as when the destructor follows an explicit Kill. It also
        // keeps -1 from reaching kill, where it would address every process this one may signal.
        if (Pid <= 0) return;
        ::kill(Pid, SIGKILL);
        ::waitpid(Pid, nullptr, 0);
        // Reached only after waitpid, so by now the child is gone and the system has closed its
        // files.
        Pid = -1;
    }

    // Stays set after Kill, so that a test can still find the file the program left.
    std::string JournalPath;

  private:
    pid_t Pid = -1;
};

TEST(JournalFilesTest, FolderFollowsTheStateFolder) {
    const test::TXdgVariable xdg("XDG_STATE_HOME", ".local/state");
    // The cases change the environment within one process, so a folder remembered from an earlier
    // case would fail wherever they differ.
    for (const test::TXdgCase& c : xdg.Cases()) {
        SCOPED_TRACE(c.Name);
        xdg.Apply(c);
        EXPECT_EQ(JournalFolder(), c.Folder + "/terzine");
    }
}

TEST(JournalFilesTest, NormalExitLeavesNothingBehind) {
    TTempDir dir;
    const std::string folder = dir.Path("state");
    TJournalWriter writer(folder);
    PlaySmallGame(writer);
    writer.Sync();
    writer.Finish();
    // The writer made the folder itself, and Finish removes the journal but leaves the folder.
    EXPECT_EQ(FolderNames(folder), std::vector<std::string>{});
    writer.Spin(TSpinKind::Drawn, 1); // a late entry must not bring the file back
    EXPECT_EQ(FolderNames(folder), std::vector<std::string>{});
    // The late spin is ignored silently and not recorded as a failure.
    EXPECT_EQ(writer.TakeFailure(), std::nullopt);
}

TEST(JournalFilesTest, TwoWritersInOneFolderNeverShareAFile) {
    TTempDir dir;
    const std::string folder = dir.Path("state");
    // Together with the two writers below, this covers a clash between processes as well as one
    // within a process.
    TOtherProgram other(folder, 5);
    TJournalWriter first(folder);
    TJournalWriter second(folder);
    first.Spin(TSpinKind::Drawn, 1);
    second.Spin(TSpinKind::Drawn, 2);
    const std::vector<std::string> paths = {first.Path(), second.Path(), other.JournalPath};
    // A set drops equal paths, so three entries mean that all three differ.
    EXPECT_EQ(std::set<std::string>(paths.begin(), paths.end()).size(), 3u);
    EXPECT_EQ(LinesOf(ReadJournalFile(first.Path())), std::vector<std::string>{"drawn 1"});
    EXPECT_EQ(LinesOf(ReadJournalFile(second.Path())), std::vector<std::string>{"drawn 2"});
    EXPECT_EQ(FolderNames(folder).size(), 3u);
    EXPECT_EQ(PathsOf(FindInterruptedJournals(folder)), std::vector<std::string>{})
        << "a living program's journal was taken for interrupted";
}

// A killed program's journal holds every spin it listed, though it never
// synced; a living program's journal is never offered.
TEST(JournalFilesTest, InterruptedJournalsAreThoseOfDeadPrograms) {
    TTempDir dir;
    const std::string folder = dir.Path("state");
    TOtherProgram living(folder, 3);
    TOtherProgram killed(folder, 1000);
    killed.Kill();

    std::vector<TLockedJournal> found = FindInterruptedJournals(folder);
    ASSERT_EQ(PathsOf(found), std::vector<std::string>{killed.JournalPath});
    // Read through the held journal, while the lock from the search is still in place.
    const TJournalReading reading = ReadJournal(found[0]);
    EXPECT_EQ(reading.Spins, 1000u);
    EXPECT_FALSE(reading.Damaged);

    // Held by this program now: a second program starting meanwhile must
    // not offer the same game.
    EXPECT_EQ(PathsOf(FindInterruptedJournals(folder)), std::vector<std::string>{});
    // Lets the killed program's journal go; otherwise the searches below would leave it out.
    found.clear();

    living.Kill();
    // The two files swap places below when only a time changes, so neither their names nor the
    // order of creation can explain the result. Each search's journals are released at the end of
    // its statement, ready for the next one.
    SetModified(killed.JournalPath, 2000);
    SetModified(living.JournalPath, 1000);
    EXPECT_EQ(PathsOf(FindInterruptedJournals(folder)),
              (std::vector<std::string>{killed.JournalPath, living.JournalPath}));
    SetModified(living.JournalPath, 3000);
    EXPECT_EQ(PathsOf(FindInterruptedJournals(folder)),
              (std::vector<std::string>{living.JournalPath, killed.JournalPath}))
        << "the newest game comes first";
}

TEST(JournalFilesTest, KeptAsideGameCanBeReadButIsNoLongerInterrupted) {
    TTempDir dir;
    const std::string folder = dir.Path("state");
    {
        TJournalWriter writer(folder);
        PlaySmallGame(writer);
    } // closed without Finish, as by a crash

    std::vector<TLockedJournal> found = FindInterruptedJournals(folder);
    ASSERT_EQ(found.size(), 1u);
    // Moved in, so the journal is handed over and no longer held by `found`.
    const std::string kept = KeepAside(std::move(found[0]));
    EXPECT_EQ(KeptAsideJournals(folder), std::vector<std::string>{kept});
    // One file in all: the game has moved to its new name and no copy remains under the old one.
    EXPECT_EQ(FolderNames(folder).size(), 1u);
    EXPECT_EQ(LinesOf(ReadJournalFile(kept)), kSmallGameLines);
    EXPECT_EQ(FindInterruptedJournals(folder).size(), 0u);
}

TEST(JournalFilesTest, RestoredGameIsRemoved) {
    TTempDir dir;
    const std::string folder = dir.Path("state");
    { TJournalWriter writer(folder); }
    // A game without a single spin is still found as interrupted.
    std::vector<TLockedJournal> found = FindInterruptedJournals(folder);
    ASSERT_EQ(found.size(), 1u);
    RemoveJournal(std::move(found[0]));
    EXPECT_EQ(FolderNames(folder), std::vector<std::string>{});
}

TEST(JournalFilesTest, PruneKeepsTheNewestTenKeptAsideGames) {
    TTempDir dir;
    const std::string folder = dir.Path("state");
    // Needed here because files are written before any writer could create the folder.
    std::filesystem::create_directory(folder);
    std::vector<std::string> kept;
    for (int i = 0; i < 13; ++i) {
        // Names in the opposite order to age, so only the times can sort them.
        kept.push_back(folder + "/kept-20240101-000000-" + std::to_string(100 - i) + ".journal");
        WriteBytes(kept.back(), std::string(TJournalEncoder::kHeader));
        SetModified(kept.back(), 1000 + i);
    }
    WriteBytes(folder + "/notes.txt", "mine");
    // Stays open during the pruning, to show that a game in progress is neither counted nor
    // removed.
    TJournalWriter living(folder);

    PruneKeptAside(folder);
    // Taken from the back, newest first: i = 12 down to 3, with times 1012 to 1003. The three
    // oldest, i = 0 to 2, must go.
    const std::vector<std::string> newest(kept.rbegin(), kept.rbegin() + 10);
    EXPECT_EQ(KeptAsideJournals(folder), newest);
    EXPECT_TRUE(std::filesystem::exists(folder + "/notes.txt"));
    EXPECT_TRUE(std::filesystem::exists(living.Path()));
}

TEST(JournalFilesTest, JournalLeftHalfMadeByADeadProgramIsRemoved) {
    TTempDir dir;
    const std::string folder = dir.Path("state");
    std::filesystem::create_directory(folder);
    // A child that exits at once and is waited for supplies a process number that has just gone
    // out of use.
    const pid_t dead = ::fork();
    if (dead == 0) ::_exit(0);
    ::waitpid(dead, nullptr, 0);
    const std::string deadOne = ".game-" + std::to_string(dead) + "-0.new";
    // This test's own process stands for the living program, so its file must stay.
    const std::string livingOne = ".game-" + std::to_string(::getpid()) + "-0.new";
    WriteBytes(folder + "/" + deadOne, "");
    WriteBytes(folder + "/" + livingOne, "");
    // Called only for its cleaning up; the journals it returns are dropped.
    FindInterruptedJournals(folder);
    EXPECT_EQ(FolderNames(folder), std::vector<std::string>{livingOne});
}

} // namespace
} // namespace terzine
