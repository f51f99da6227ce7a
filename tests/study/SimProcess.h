#pragma once

// Runs the built terzine-sim as a child process with its standard output and
// error captured in files, so that tests see exactly what a user would.

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

namespace terzine::test {

struct TProcessResult {
    // The exit status, or 128 + the signal that ended the process.
    int Status = -1;
    std::string Out;
    std::string Err;
};

class TSimProcess {
  public:
    // Starts terzine-sim with `args`; its output goes to files in `ioFolder`.
    TSimProcess(const std::vector<std::string>& args, const std::filesystem::path& ioFolder);
    ~TSimProcess();
    TSimProcess(const TSimProcess&) = delete;
    TSimProcess& operator=(const TSimProcess&) = delete;

    void SendSignal(int signal) const;
    // Waits at most `limit`; a process still running then is killed and
    // reported with status -1.
    TProcessResult Wait(std::chrono::seconds limit = std::chrono::seconds(60));

  private:
    int Pid = -1;
    std::filesystem::path OutPath, ErrPath;
};

TProcessResult RunSim(const std::vector<std::string>& args, const std::filesystem::path& ioFolder);

std::string ReadFile(const std::filesystem::path& path);

} // namespace terzine::test
