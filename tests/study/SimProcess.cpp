/*
 * Starts the simulator with posix_spawn, sends its output to two files and turns its end into a
 * result. The constructor prepares arguments, environment, descriptors and signal defaults, and
 * from then on the process id, the pipe's read end and any end status already collected are the
 * shared state. The waits for readiness or a pause are optional and come before Wait, which reaps
 * the child and only then reads the files. The destructor kills and reaps a child whose end was
 * not collected.
 */
#include "SimProcess.h"
#include "support/Files.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>
#include <utility>

extern char** environ;

namespace terzine::test {

namespace {

// The descriptor the child finds its ready pipe on, and the variable that
// tells it so.
constexpr int kChildReadyFd = 3;
constexpr const char* kReadyVariable = "TERZINE_SIM_READY_FD";

// This process's environment, with the ready pipe's variable only when asked.
std::vector<std::string> ChildEnvironment(bool readyPipe) {
    const std::string prefix = std::string(kReadyVariable) + "=";
    std::vector<std::string> variables;
    // An inherited copy of the variable is dropped, so a child without a pipe is never told of
    // one, and a child with one sees a single entry, ending in "=3".
    for (char** entry = environ; *entry; ++entry)
        if (std::strncmp(*entry, prefix.c_str(), prefix.size()) != 0)
            variables.emplace_back(*entry);
    if (readyPipe) variables.push_back(prefix + std::to_string(kChildReadyFd));
    return variables;
}

// The pointers borrow from `texts`, which must stay alive and unchanged until posix_spawn returns.
// The closing null marks the end of the list, as exec requires.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

// A pipe whose ends both close on exec, the write end away from the
// child's descriptor: dup2 onto itself would keep close-on-exec.
std::pair<int, int> ReadyPipe() {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
    if (ends[1] == kChildReadyFd) {
        const int moved = ::fcntl(ends[1], F_DUPFD_CLOEXEC, kChildReadyFd + 1);
        ::close(ends[1]);
        if (moved < 0) throw std::runtime_error("cannot move the pipe's write end");
        ends[1] = moved;
    }
    return {ends[0], ends[1]};
}

} // namespace

TSimProcess::TSimProcess(const std::vector<std::string>& args,
                         const std::filesystem::path& ioFolder, TReadyPipe ready)
    : OutPath(ioFolder / "stdout"), ErrPath(ioFolder / "stderr") {
    std::vector<std::string> argv{TERZINE_SIM_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> argPointers = Pointers(argv);
    std::vector<std::string> environment = ChildEnvironment(ready == TReadyPipe::Open);
    std::vector<char*> environmentPointers = Pointers(environment);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, OutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addopen(&actions, 2, ErrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    int readyWriteEnd = -1;
    if (ready == TReadyPipe::Open) {
        std::tie(ReadyFd, readyWriteEnd) = ReadyPipe();
        posix_spawn_file_actions_adddup2(&actions, readyWriteEnd, kChildReadyFd);
    }
    // A test runner started in the background may pass Ctrl+C on as ignored.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    // The signal set takes effect only with this flag; an ignored SIGINT would otherwise stay
    // ignored across exec.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    const int error = posix_spawn(&Pid, argPointers[0], &actions, &attributes, argPointers.data(),
                                  environmentPointers.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    // Only the child holds the write end now, so the pipe ends when it does.
    if (readyWriteEnd >= 0) ::close(readyWriteEnd);
    // posix_spawn returns its error instead of setting errno, so the cleanup above can run first
    // on success and failure alike.
    if (error != 0) throw std::runtime_error("cannot start " + argv[0]);
}

TSimProcess::~TSimProcess() {
    if (ReadyFd >= 0) ::close(ReadyFd);
    // Once the end is collected the system may give the id to another process, so it must not be
    // signalled.
    if (Pid <= 0 || EndStatus) return;
    ::kill(Pid, SIGKILL);
    ::waitpid(Pid, nullptr, 0);
}

bool TSimProcess::WaitUntilUnderWay() {
    std::string line;
    // A line may arrive in pieces, so they are joined up to the newline. Without a pipe the loop
    // is skipped and the answer is false.
    while (ReadyFd >= 0 && line.find('\n') == std::string::npos) {
        char buffer[64];
        const ssize_t got = ::read(ReadyFd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false; // the child ended or closed it unsaid
        line.append(buffer, static_cast<size_t>(got));
    }
    return line == "ready\n";
}

bool TSimProcess::WaitUntilPaused() {
    int raw = 0;
    while (::waitpid(Pid, &raw, WUNTRACED) < 0)
        if (errno != EINTR) throw std::runtime_error("cannot wait for terzine-sim");
    if (WIFSTOPPED(raw)) return true;
    // waitpid hands out an end only once, so it is kept here for Wait and the destructor.
    EndStatus = raw;
    return false;
}

void TSimProcess::SendSignal(int signal) const {
    ::kill(Pid, signal);
}

TProcessResult TSimProcess::Wait() {
    int raw = EndStatus.value_or(0);
    if (!EndStatus)
        while (::waitpid(Pid, &raw, 0) < 0)
            if (errno != EINTR) throw std::runtime_error("cannot wait for terzine-sim");
    TProcessResult result;
    // Exit code 2 gives Status 2 and Signal 0; a SIGKILL leaves Status at -1 and sets Signal to 9.
    if (WIFEXITED(raw)) result.Status = WEXITSTATUS(raw);
    if (WIFSIGNALED(raw)) result.Signal = WTERMSIG(raw);
    Pid = -1;
    result.Out = ReadBytes(OutPath);
    result.Err = ReadBytes(ErrPath);
    return result;
}

TProcessResult RunSim(const std::vector<std::string>& args, const std::filesystem::path& ioFolder) {
    return TSimProcess(args, ioFolder).Wait();
}

} // namespace terzine::test
