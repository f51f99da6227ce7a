// Runs a fuzz target without libFuzzer, so that ordinary and sanitizer builds
// exercise the targets in every test run: `[--random N] [file or folder]...`
// replays the files named (a folder: every file in it) and, with --random,
// N pseudo-random inputs as well.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

namespace fs = std::filesystem;

void RunFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
    LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
}

// A missing path is an error: a mistyped folder must not pass as replayed.
int RunPath(const fs::path& path) {
    if (!fs::is_directory(path)) {
        if (!fs::is_regular_file(path)) {
            std::fprintf(stderr, "%s: no such file or folder\n", path.c_str());
            std::exit(1);
        }
        RunFile(path);
        return 1;
    }
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(path))
        if (entry.is_regular_file()) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& file : files)
        RunFile(file);
    return static_cast<int>(files.size());
}

void RunRandom(int runs) {
    std::mt19937 gen(12345);
    // Bytes biased towards the characters the parsers care about.
    const std::string alphabet = "0123456789 +-$aFfzZ\r\n\x1a\t";
    std::vector<uint8_t> bytes;
    for (int r = 0; r < runs; ++r) {
        bytes.resize(gen() % 512);
        for (auto& b : bytes)
            b = (gen() % 2) ? alphabet[gen() % alphabet.size()] : static_cast<uint8_t>(gen());
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
}

} // namespace

int main(int argc, char** argv) {
    if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
    int first = 1;
    int runs = 0;
    if (argc > 2 && std::string(argv[1]) == "--random") {
        runs = std::atoi(argv[2]);
        first = 3;
    }
    int files = 0;
    for (int i = first; i < argc; ++i)
        files += RunPath(argv[i]);
    RunRandom(runs);
    std::printf("%d files, %d random inputs\n", files, runs);
    return 0;
}
