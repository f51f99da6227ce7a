#pragma once

// Runs the built terzine-sim as a child process with its standard output and
// error captured in files, so that tests see exactly what a user would.

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace terzine::test {

struct TProcessResult {
    // The status the process exited with; -1 when it did not exit (killed
    // by a signal, or still running at the deadline and killed then).
    int Status = -1;
    // The signal that ended the process; 0 when it exited, or was still
    // running at the deadline.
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
    // it ended or closed the pipe without saying so, or `limit` passed.
    bool WaitUntilUnderWay(std::chrono::seconds limit = std::chrono::seconds(60));
    void SendSignal(int signal) const;
    // Waits at most `limit`; a process still running then is killed and
    // reported with status -1 and signal 0.
    TProcessResult Wait(std::chrono::seconds limit = std::chrono::seconds(60));

  private:
    int Pid = -1;
    int ReadyFd = -1;
    std::filesystem::path OutPath, ErrPath;
};

TProcessResult RunSim(const std::vector<std::string>& args, const std::filesystem::path& ioFolder);

} // namespace terzine::test
