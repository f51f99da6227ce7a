#pragma once

#include "core/TextFile.h"

#include <cstdint>
#include <string>

namespace terzine {

// A spin list file read one line per draw, never ahead.
class TSpinFile {
  public:
    static constexpr int32_t kNoSpin = -1;

    // Throws TIoError for a missing, unreadable or folder path.
    static TSpinFile Open(const std::string& path) {
        return TSpinFile(TTextLineReader::Open(path));
    }
    // "-" style input: a stream the caller keeps open.
    static TSpinFile Borrow(std::FILE* stream, std::string name) {
        return TSpinFile(TTextLineReader::Borrow(stream, std::move(name)));
    }

    // True when the next draw meets the end of the file.
    bool AtEnd() { return Reader.AtEnd(); }

    // The next line's number 0..36, or kNoSpin for a line that holds no
    // integer or one off the wheel. Read failures throw TIoError.
    int32_t ReadSpin();
    // Lines were read and none held a spin: what a newcomer's file in the
    // wrong form gives, which its reader is told of.
    bool GaveNoSpin() const { return LinesRead > 0 && SpinsGiven == 0; }

    void Close() { Reader.Close(); }
    const std::string& Name() const { return Reader.Name(); }

  private:
    explicit TSpinFile(TTextLineReader reader) : Reader(std::move(reader)) {}
    TTextLineReader Reader;
    uint64_t LinesRead = 0;
    uint64_t SpinsGiven = 0;
};

// What GaveNoSpin tells, in the command line's words.
constexpr const char* kNoSpinInFile = "no line holds a number 0..36";

// The number a spin list line stands for, or TSpinFile::kNoSpin.
int32_t SpinFromLine(const std::string& line);

} // namespace terzine
