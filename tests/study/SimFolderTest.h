#pragma once

// A test of terzine-sim as a process, in a temporary folder of its own: the
// files a run writes go to out/, and each process's captured output to a
// folder beside it.

#include "SimProcess.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

namespace terzine::test {

class TSimFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / "sim-e2e-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        Base = pattern;
        std::filesystem::create_directories(Base / "out");
    }
    void TearDown() override { std::filesystem::remove_all(Base); }

    // A folder of its own for the captured output of each process.
    std::filesystem::path IoFolder(const std::string& name) {
        const std::filesystem::path folder = Base / ("io-" + name);
        std::filesystem::create_directories(folder);
        return folder;
    }
    std::filesystem::path OutFile(const std::string& name) const { return Base / "out" / name; }
    size_t FilesInOut() const {
        return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(Base / "out"), {}));
    }

    TProcessResult Sim(const std::vector<std::string>& args) { return RunSim(args, IoFolder("run")); }

    std::filesystem::path Base;
};

} // namespace terzine::test
