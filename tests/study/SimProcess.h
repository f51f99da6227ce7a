#pragma once

// Runs the built terzine-sim as a child process with its standard output and
// error captured in files, so that tests see exactly what a user would.

#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace terzine::test {

struct TProcessResult {
    // The status the process exited with; -1 when a signal ended it.
    int Status = -1;
    // The signal that ended the process; 0 when it exited.
    int Signal = 0;
    std::string Out;
    std::string Err;
};

class TSimProcess {
  public:
    // Whether the process gets a pipe to say that its work is under way:
    // the program writes one line to it once it catches Ctrl+C and has done
    // some of its work (see TInterruptGuard::SayUnderWay).
    enum class TReadyPipe { None, Open };

    // Starts terzine-sim with `args`; its output goes to files in `ioFolder`.
    TSimProcess(const std::vector<std::string>& args, const std::filesystem::path& ioFolder,
                TReadyPipe ready = TReadyPipe::None);
    ~TSimProcess();
    TSimProcess(const TSimProcess&) = delete;
    TSimProcess& operator=(const TSimProcess&) = delete;

    // True once the process has said that its work is under way; false when
    // it ended or closed the pipe without saying so. Like every wait here it
    // has no limit of its own: ctest's timeout is what stops a hang.
    bool WaitUntilUnderWay();
    // True once the process has stopped itself (TERZINE_SIM_PAUSE_AFTER_GAMES
    // raises SIGSTOP); false when it ended first. A stopped process takes
    // SIGKILL at once and any other signal on Continue.
    bool WaitUntilPaused();
    void SendSignal(int signal) const;
    void Continue() const { SendSignal(SIGCONT); }
    TProcessResult Wait();

  private:
    int Pid = -1;
    int ReadyFd = -1;
    // The end of a process that WaitUntilPaused already collected.
    std::optional<int> EndStatus;
    std::filesystem::path OutPath, ErrPath;
};

TProcessResult RunSim(const std::vector<std::string>& args, const std::filesystem::path& ioFolder);

} // namespace terzine::test
