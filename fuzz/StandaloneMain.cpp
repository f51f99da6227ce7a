// Runs a fuzz target without libFuzzer: over the files named on the command
// line, or over a fixed number of pseudo-random inputs, so that ordinary and
// sanitizer builds exercise the targets in every test run.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

int main(int argc, char** argv) {
    if (argc > 1 && std::string(argv[1]) != "--random") {
        for (int i = 1; i < argc; ++i) {
            std::ifstream in(argv[i], std::ios::binary);
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), {});
            LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
        }
        return 0;
    }
    const int runs = argc > 2 ? std::atoi(argv[2]) : 2000;
    std::mt19937 gen(12345);
    // Bytes biased towards the characters the parsers care about.
    const std::string alphabet = "0123456789 +-$aFfzZ\r\n\x1a\t";
    std::vector<uint8_t> bytes;
    for (int r = 0; r < runs; ++r) {
        bytes.resize(gen() % 512);
        for (auto& b : bytes) b = (gen() % 2) ? alphabet[gen() % alphabet.size()] : static_cast<uint8_t>(gen());
        LLVMFuzzerTestOneInput(bytes.data(), bytes.size());
    }
    std::printf("%d inputs\n", runs);
    return 0;
}
