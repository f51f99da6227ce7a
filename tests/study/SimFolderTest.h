#pragma once

// A test of terzine-sim as a process, in a temporary folder of its own: the
// files a run writes go to out/, and each process's captured output to a
// folder beside it.

#include "SimProcess.h"
#include "support/Files.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <initializer_list>
#include <iterator>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace terzine::test {

// A command line and what the test calls it; when given, a part of the one
// line that refuses it, which tells it from a refusal for another reason.
struct TBadCase {
    const char* Name;
    std::vector<std::string> Args;
    const char* Says = nullptr;
};

class TSimFolderTest : public ::testing::Test {
  protected:
    void SetUp() override { std::filesystem::create_directories(Base / "out"); }

    // A folder of its own for the captured output of each process.
    std::filesystem::path IoFolder(const std::string& name) {
        const std::filesystem::path folder = Base / ("io-" + name);
        std::filesystem::create_directories(folder);
        return folder;
    }
    std::filesystem::path OutFile(const std::string& name) const { return Base / "out" / name; }
    size_t FilesInOut() const {
        return static_cast<size_t>(
            std::distance(std::filesystem::directory_iterator(Base / "out"), {}));
    }

    TProcessResult Sim(const std::vector<std::string>& args) {
        return RunSim(args, IoFolder("run"));
    }

    // The JSON report of `command` with `args`, which must succeed and say
    // nothing on standard error.
    nlohmann::json JsonReport(const std::string& command, std::vector<std::string> args) {
        args.insert(args.begin(), command);
        args.push_back("--json");
        const TProcessResult run = Sim(args);
        EXPECT_EQ(run.Status, 0) << run.Err;
        EXPECT_EQ(run.Err, "");
        return nlohmann::json::parse(run.Out);
    }

    // Puts in out/ the one plain file that ExpectRefusedAsBadInput allows
    // there, and returns its path for rows that give a file where another
    // kind of file or a folder is wanted.
    std::string PlainFileInOut() const {
        const std::string plain = OutFile("plain").string();
        WriteBytes(plain, "x");
        return plain;
    }

    // Ctrl+C once the process has said that it catches it and its work is
    // under way; the process's end.
    static TProcessResult InterruptOnceUnderWay(TSimProcess& run) {
        EXPECT_TRUE(run.WaitUntilUnderWay()) << "never said its work was under way";
        run.SendSignal(SIGINT);
        return run.Wait();
    }

    // The text run and the JSON run of a command line (`json` adds the
    // JSON run's options), side by side, each given Ctrl+C once under way.
    struct TInterrupted {
        TProcessResult Json;
        TProcessResult Text;
    };
    TInterrupted InterruptedOnceUnderWay(const std::vector<std::string>& text,
                                         std::initializer_list<std::string> json) {
        std::vector<std::string> withJson = text;
        withJson.insert(withJson.end(), json);
        TSimProcess jsonRun(withJson, IoFolder("json"), TSimProcess::TReadyPipe::Open);
        TSimProcess textRun(text, IoFolder("text"), TSimProcess::TReadyPipe::Open);
        TProcessResult jsonResult = InterruptOnceUnderWay(jsonRun);
        return {std::move(jsonResult), InterruptOnceUnderWay(textRun)};
    }

    // Ctrl+C was caught by the program's own handler, which ended it with
    // status 130: a process the signal killed would also report 128 + 2.
    static void ExpectStoppedByItsHandler(const TProcessResult& run) {
        EXPECT_EQ(run.Signal, 0) << "killed by signal " << run.Signal << ": no handler";
        EXPECT_EQ(run.Status, 130) << run.Err;
    }

    // Each command line is refused as bad input: exit status 2, one line on
    // standard error and nothing else written, so out/ still holds only the
    // one plain file PlainFileInOut put there.
    void ExpectRefusedAsBadInput(std::span<const TBadCase> cases) {
        for (const TBadCase& c : cases) {
            SCOPED_TRACE(c.Name);
            const TProcessResult run = Sim(c.Args);
            EXPECT_EQ(run.Status, 2);
            EXPECT_EQ(run.Out, "");
            EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
            EXPECT_EQ(run.Err.rfind("terzine-sim: ", 0), 0u) << run.Err;
            if (c.Says) {
                EXPECT_NE(run.Err.find(c.Says), std::string::npos) << run.Err;
            }
            EXPECT_EQ(FilesInOut(), 1u) << "only the plain file may be there";
        }
    }

    TTempDir Temp;
    const std::filesystem::path Base{Temp.Path("e2e")};
};

} // namespace terzine::test
