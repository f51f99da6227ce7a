// The one save path: what it replaces, what it writes in place, what it
// reports, and that a failed or killed save never loses the old file.
#include "TestSupport.h"
#include "support/ReadySignal.h"
#include "support/SaveFailures.h"

#include "core/TextFile.h"
#include "settings/Settings.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace terzine {
namespace {

namespace fs = std::filesystem;
using test::ReadBytes;
using test::TTempDir;
using test::WriteBytes;

// Names in `folder` other than `keep`: a temporary file left behind shows here.
std::vector<std::string> Strays(const std::string& folder, const std::vector<std::string>& keep) {
    std::vector<std::string> strays;
    // Does not descend into subfolders, but returns their names, so a folder that belongs there
    // has to be listed in `keep`.
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (std::find(keep.begin(), keep.end(), name) == keep.end()) strays.push_back(name);
    }
    return strays;
}

// Passes only if the action throws TIoError with exactly this path and with the system's text for
// `reason` in its message. An exception of another type is not caught here and fails the calling
// test.
void ExpectIoError(const std::function<void()>& action, const std::string& path, int reason) {
    try {
        action();
        ADD_FAILURE() << "no error for " << path;
    } catch (const TIoError& error) {
        EXPECT_EQ(error.Path(), path);
        EXPECT_NE(std::string(error.what()).find(std::strerror(reason)), std::string::npos)
            << error.what();
    }
}

TEST(OutputFileTest, ReplacesTheFileALinkNamesAndKeepsTheLink) {
    TTempDir dir;
    fs::create_directories(dir.Path("dotfiles/deep"));
    fs::create_directories(dir.Path("config"));
    struct TCase {
        const char* Name;
        std::string Written; // the path the writer is given
        std::string Target;  // the file that must hold the new text
        std::vector<std::pair<std::string, std::string>> Links; // link -> its text
    };
    // Relative link text is resolved from the folder that holds the link, not from the working
    // directory. In the chain, config/chain.ini leads to dotfiles/middle.ini, whose own text
    // "deep/end.ini" then starts from dotfiles.
    const TCase cases[] = {
        {"plain file", dir.Path("config/plain.ini"), dir.Path("config/plain.ini"), {}},
        {"absolute link",
         dir.Path("config/abs.ini"),
         dir.Path("dotfiles/abs.ini"),
         {{dir.Path("config/abs.ini"), dir.Path("dotfiles/abs.ini")}}},
        {"relative link into another folder",
         dir.Path("config/rel.ini"),
         dir.Path("dotfiles/deep/rel.ini"),
         {{dir.Path("config/rel.ini"), "../dotfiles/deep/rel.ini"}}},
        {"chain of relative links",
         dir.Path("config/chain.ini"),
         dir.Path("dotfiles/deep/end.ini"),
         {{dir.Path("config/chain.ini"), "../dotfiles/middle.ini"},
          {dir.Path("dotfiles/middle.ini"), "deep/end.ini"}}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The target starts with old text and mode 0640, so the checks below can tell a replaced
        // file that kept its bits from one created with default bits.
        WriteBytes(c.Target, "old");
        ::chmod(c.Target.c_str(), 0640);
        for (const auto& [link, text] : c.Links)
            fs::create_symlink(text, link);

        WriteWholeFile(c.Written, "new");

        EXPECT_EQ(ReadBytes(c.Target), "new");
        for (const auto& [link, text] : c.Links) {
            EXPECT_TRUE(fs::is_symlink(link)) << link << " is no longer a link";
            // The text is compared too, since a link recreated with an absolute path would still
            // be a link but would break when the folders move.
            EXPECT_EQ(fs::read_symlink(link).string(), text);
        }
        struct stat info {};
        ::stat(c.Target.c_str(), &info);
        EXPECT_EQ(info.st_mode & 07777, 0640u) << "permission bits not kept";
    }
    EXPECT_TRUE(Strays(dir.Path("dotfiles"), {"abs.ini", "middle.ini", "deep"}).empty());
    EXPECT_TRUE(
        Strays(dir.Path("config"), {"plain.ini", "abs.ini", "rel.ini", "chain.ini"}).empty());
}

TEST(OutputFileTest, DanglingLinkCreatesItsTarget) {
    TTempDir dir;
    // Only the folder exists, not the file. The link still has to be followed to a name that is
    // not there yet, rather than be replaced by a regular file.
    fs::create_directories(dir.Path("real"));
    fs::create_symlink("real/settings.ini", dir.Path("link.ini"));
    WriteWholeFile(dir.Path("link.ini"), "made");
    EXPECT_TRUE(fs::is_symlink(dir.Path("link.ini")));
    EXPECT_EQ(ReadBytes(dir.Path("real/settings.ini")), "made");
}

TEST(OutputFileTest, NewFileTakesTheUmaskAndOldFileKeepsItsOwner) {
    TTempDir dir;
    // The umask belongs to the whole process, so it is put back straight after the save. A new
    // file gets 0666 & ~027 = 0640, whereas a private temporary file renamed into place unchanged
    // would show 0600.
    const mode_t old = ::umask(027);
    WriteWholeFile(dir.Path("new.txt"), "x");
    ::umask(old);
    struct stat info {};
    ::stat(dir.Path("new.txt").c_str(), &info);
    EXPECT_EQ(info.st_mode & 0777, 0640u);

    // The umask half has already been checked by now; only the owner half is skipped.
    if (::geteuid() != 0) GTEST_SKIP() << "changing owners needs root";
    const std::string path = dir.Path("owned.txt");
    WriteBytes(path, "old");
    // Numeric ids need no matching account. They differ from root's, so a new file put in place
    // without restoring the owner would show up as 0.
    ASSERT_EQ(::chown(path.c_str(), 12345, 54321), 0);
    WriteWholeFile(path, "new");
    ::stat(path.c_str(), &info);
    EXPECT_EQ(info.st_uid, 12345u);
    EXPECT_EQ(info.st_gid, 54321u);
}

TEST(OutputFileTest, PipesAndDevicesAreWrittenInPlace) {
    TTempDir dir;
    const std::string fifo = dir.Path("rows.fifo");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    // Opening a pipe for writing blocks until someone opens it for reading, so the reader must run
    // in its own thread before the save starts. It ends when the writer closes the pipe, and
    // `received` may be read only after the join.
    std::thread reader([&] { received = ReadBytes(fifo); });
    WriteWholeFile(fifo, "through the pipe");
    reader.join();
    EXPECT_EQ(received, "through the pipe");
    struct stat info {};
    // lstat looks at the name itself, so this shows what now stands at that path.
    ASSERT_EQ(::lstat(fifo.c_str(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode)) << "the pipe was replaced";
    EXPECT_TRUE(Strays(dir.Path(""), {"rows.fifo"}).empty());

    WriteWholeFile("/dev/null", "discarded");
    ASSERT_EQ(::stat("/dev/null", &info), 0);
    EXPECT_TRUE(S_ISCHR(info.st_mode));
}

TEST(OutputFileTest, DashIsStandardOutput) {
    TTempDir dir;
    const std::string captured = dir.Path("stdout.txt");
    // Text still buffered from earlier output would otherwise be flushed into the captured file
    // after the redirection.
    std::fflush(stdout);
    // Keeps the real standard output open under another descriptor, so that it can be put back
    // after the two writes.
    const int saved = ::dup(STDOUT_FILENO);
    const int file = ::open(captured.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(file, STDOUT_FILENO);
    ::close(file);
    {
        TOutputFile out(TOutputFile::kStandardOutput);
        EXPECT_TRUE(out.ToStandardOutput());
        EXPECT_EQ(out.Name(), "standard output");
        out.Write("one\n");
        out.Commit();
    }
    // This path leads to the captured regular file, so its content is replaced as a whole: "one\n"
    // is gone and only "two\n" remains.
    WriteWholeFile("/dev/stdout", "two\n"); // a /proc link to the open file
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    EXPECT_TRUE(fs::is_regular_file(captured));
    EXPECT_EQ(ReadBytes(captured), "two\n");
    EXPECT_TRUE(Strays(dir.Path(""), {"stdout.txt"}).empty());
}

// Every way a save can fail: the report names the path and the reason, and
// nothing that was there changes, no temporary file is left.
TEST(OutputFileTest, FailuresNameThePathAndLeaveTheOldFileWhole) {
    TTempDir dir;
    const std::string big(4096, 'x');
    for (const test::TSaveFailure& c : test::SetUpSaveFailures(dir.Path(""))) {
        SCOPED_TRACE(c.Name);
        // Taken afresh for each case, after all of them have been set up, so the comparison covers
        // this attempt alone.
        const std::string before = test::FolderSnapshot(dir.Path(""));
        // The error must carry the path the caller gave, not the name of a temporary file or of a
        // link's target.
        c.Attempt([&] { ExpectIoError([&] { WriteWholeFile(c.Path, big); }, c.Path, c.Reason); });
        EXPECT_EQ(test::FolderSnapshot(dir.Path("")), before);
    }
}

TEST(OutputFileTest, UncommittedFileLeavesNothing) {
    TTempDir dir;
    WriteBytes(dir.Path("old.csv"), "old");
    {
        // Going out of scope without Commit drops what was written, both over an existing file and
        // for a new name.
        TOutputFile out(dir.Path("old.csv"));
        out.Write("half of it");
    }
    {
        TOutputFile out(dir.Path("new.csv"));
        out.Write("half of it");
    }
    EXPECT_EQ(ReadBytes(dir.Path("old.csv")), "old");
    EXPECT_TRUE(Strays(dir.Path(""), {"old.csv"}).empty());
}

// Runs `body` in a child with a private mount namespace, so test mounts
// vanish with it; the child's exit status is the result, 77 for "cannot".
int InPrivateMounts(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child == 0) {
        // A new namespace can still share mount events with its parent. Marking the whole tree
        // private, recursively, keeps the test mounts from spreading back to the machine. Both
        // calls need privileges, hence the status for "cannot".
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            ::_exit(77);
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child ended by a signal gives 128 plus its number, as shells do: SIGKILL, 9, gives 137.
    // Such a result is neither 0 nor 77, so the test fails instead of being skipped.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// The folder's file system full or read-only: the failure is reported and
// the old file stays whole. Exit statuses: 0 pass, 1 fail.
TEST(OutputFileTest, FullAndReadOnlyFileSystems) {
    TTempDir dir;
    const std::string mountPoint = dir.Path("fs");
    fs::create_directories(mountPoint);
    // The body runs in the forked child, where a failed expectation would be recorded in the
    // child's memory and lost. It therefore gathers plain booleans and reports through the exit
    // status.
    const int result = InPrivateMounts([&] {
        if (::mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0) return 77;
        const std::string path = mountPoint + "/MorlanVestri.ini";
        WriteBytes(path, "old");
        auto failsWith = [&](int reason) {
            try {
                // 256 KiB cannot fit in the 64 KiB file system, so the first save fails partway
                // through its data. On the read-only mount the same call fails for the other
                // reason.
                WriteWholeFile(path, std::string(256 * 1024, 'x'));
            } catch (const TIoError& error) {
                return std::string(error.what()).find(std::strerror(reason)) != std::string::npos;
            }
            return false;
        };
        // A temporary file left behind would also keep the small file system full, so the folder
        // is checked along with the old text.
        const bool full = failsWith(ENOSPC) && ReadBytes(path) == "old" &&
                          Strays(mountPoint, {"MorlanVestri.ini"}).empty();
        if (::mount(nullptr, mountPoint.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
            return 77;
        const bool readOnly = failsWith(EROFS) && ReadBytes(path) == "old";
        return full && readOnly ? 0 : 1;
    });
    if (result == 77) GTEST_SKIP() << "no private mounts here";
    EXPECT_EQ(result, 0);
}

bool IsTemporaryName(const std::string& name) {
    return name.find(".tmp-") != std::string::npos;
}

TEST(OutputFileTest, TemporaryFilesOfDeadProcessesAreRemovedByTheNextSave) {
    TTempDir dir;
    const std::string path = dir.Path("MorlanVestri.ini");
    // pid 1 is always alive: its file may be a save under way.
    const pid_t dead = ::fork();
    // The child ends at once and is then waited for. Until it is reaped its pid would still exist,
    // and its file would look like one in use.
    if (dead == 0) ::_exit(0);
    ::waitpid(dead, nullptr, 0);
    // The name is a dot, the name of the saved file, ".tmp-", the pid of the writer and a number.
    // The pid is how a later save tells a stale file from one in use.
    const std::string deadTemp = ".MorlanVestri.ini.tmp-" + std::to_string(dead) + "-0";
    WriteBytes(dir.Path(deadTemp), "stale");
    WriteBytes(dir.Path(".MorlanVestri.ini.tmp-1-0"), "in use");
    // Its writer is dead as well, but it belongs to another file, and a save cleans up only after
    // its own name.
    WriteBytes(dir.Path(".other.ini.tmp-" + std::to_string(dead) + "-0"), "another file's");

    WriteWholeFile(path, "saved");
    EXPECT_FALSE(fs::exists(dir.Path(deadTemp)));
    EXPECT_TRUE(fs::exists(dir.Path(".MorlanVestri.ini.tmp-1-0")));
    EXPECT_TRUE(fs::exists(dir.Path(".other.ini.tmp-" + std::to_string(dead) + "-0")));
}

// Kills a process that saves the settings over and over at a random moment,
// many times: the file always holds one whole version, and the temporary
// file a kill leaves is gone after the next save.
TEST(OutputFileTest, SaveKilledAtAnyMomentKeepsAWholeFile) {
    TTempDir dir;
    const std::string path = dir.Path("MorlanVestri.ini");
    test::TRecordingHost host;
    TRandom rng(1);
    TGame first(host, rng), second(host, rng);
    SetDefaultSettings(first);
    SetDefaultSettings(second);
    second.StopWin = 123456789;
    second.RiskLevel = -2147483647;
    // The two texts must differ, so that every save changes the file and a mixture of both would
    // match neither.
    const std::string versions[] = {FormatSettings(first), FormatSettings(second)};
    // Puts a whole version in place before the first kill, so there is always an old file to lose.
    SaveSettings(first, path);

    std::mt19937 random(7);
    constexpr int kKills = 1000;
    for (int kill = 0; kill < kKills; ++kill) {
        // Made anew for each round and before the fork, so that parent and child share it and no
        // signal from an earlier saver can count.
        test::TReadySignal saving;
        const pid_t saver = ::fork();
        ASSERT_GE(saver, 0);
        if (saver == 0) {
            // The loop has no end; only the kill stops this child, so it never returns into the
            // test code.
            for (unsigned i = 0;; ++i) {
                SaveSettings(i % 2 ? first : second, path);
                saving.Tell();
            }
        }
        // Once it saves, the pseudo-random wait only moves the kill within
        // the saves.
        const bool saved = saving.Wait();
        // Waits 0 to 2999 microseconds. The fixed seed repeats the same waits in each run, though
        // the exact point of the kill still depends on scheduling.
        if (saved) std::this_thread::sleep_for(std::chrono::microseconds(random() % 3000));
        ::kill(saver, SIGKILL);
        ::waitpid(saver, nullptr, 0);
        // Checked only after the saver has been killed and reaped, because a failed assertion
        // returns at once and would leave it running.
        ASSERT_TRUE(saved) << "the saver never saved, kill " << kill;

        const std::string text = ReadBytes(path);
        ASSERT_TRUE(text == versions[0] || text == versions[1])
            << "after kill " << kill << ": [" << text << "]";
        size_t temps = 0;
        for (const auto& entry : fs::directory_iterator(dir.Path("")))
            temps += IsTemporaryName(entry.path().filename().string());
        // One file may remain from the kill just made. Those of earlier rounds must be gone, since
        // this round's saver completed at least one save after them.
        ASSERT_LE(temps, 1u) << "temporary files pile up after kill " << kill;
    }
    SaveSettings(first, path);
    EXPECT_TRUE(Strays(dir.Path(""), {"MorlanVestri.ini"}).empty());
}

} // namespace
} // namespace terzine
