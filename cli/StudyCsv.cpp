/*
 * Formats games as CSV rows in memory and writes them in large pieces to a temporary file, which
 * Commit renames over the target. The first write error is kept in WriteError and stops further
 * writes until Commit throws it. Fd marks ownership: while it is not negative, Discard still has a
 * file to close and remove.
 */
#include "cli/StudyCsv.h"

#include "core/TextFile.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace terzine {

const char* const TStudyCsvFile::kHeader = "game,seed,end,spins,balance,min_balance,max_balance,max_stake,attacks,staked\n";

namespace {

constexpr size_t kBufferSize = 1 << 20;

mode_t ModeForNewFile(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) return info.st_mode & 07777;
    return 0644;
}

int WriteAll(int fd, const std::string& text) {
    // write may take fewer bytes than asked, so the loop goes on from `done`; a call broken off by
    // a signal is repeated.
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t written = ::write(fd, text.data() + done, text.size() - done);
        if (written < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        done += static_cast<size_t>(written);
    }
    return 0;
}

// A 64-bit value needs at most 20 characters, sign included, and to_chars adds no terminator.
template <typename T> void Append(std::string& text, T value) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    text.append(digits, result.ptr);
}

} // namespace

TStudyCsvFile::TStudyCsvFile(std::string path) : TargetPath(std::move(path)) {
    struct stat info {};
    if (::stat(TargetPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) throw TIoError(TargetPath, EISDIR);
    TempPath = TargetPath + ".XXXXXX";
    Fd = ::mkstemp(TempPath.data());
    if (Fd < 0) throw TIoError(TargetPath, errno);
    // mkstemp makes the file private to its owner, and the rename would carry that mode to the
    // target.
    if (::fchmod(Fd, ModeForNewFile(TargetPath)) != 0) {
        // Saved first, since close and unlink may change errno.
        const int error = errno;
        Discard();
        throw TIoError(TargetPath, error);
    }
    Buffer.reserve(kBufferSize + 256);
    Buffer += kHeader;
}

TStudyCsvFile::~TStudyCsvFile() { Discard(); }

void TStudyCsvFile::Discard() {
    if (Fd < 0) return;
    ::close(Fd);
    ::unlink(TempPath.c_str());
    Fd = -1;
}

void TStudyCsvFile::WriteRow(const TGameResult& game) {
    Append(Buffer, game.Index);
    Buffer += ',';
    Append(Buffer, game.Seed);
    Buffer += ',';
    Buffer += GameEndKey(game.End);
    // The order must match kHeader.
    for (int64_t value : {game.Spins, game.Balance, game.MinBalance, game.MaxBalance, game.MaxStake, game.Attacks,
                          game.Staked}) {
        Buffer += ',';
        Append(Buffer, value);
    }
    Buffer += '\n';
    if (Buffer.size() >= kBufferSize) FlushBuffer();
}

void TStudyCsvFile::FlushBuffer() {
    if (!WriteError) WriteError = WriteAll(Fd, Buffer);
    Buffer.clear();
}

void TStudyCsvFile::Commit() {
    FlushBuffer();
    int error = WriteError;
    if (!error && ::close(Fd) != 0) error = errno;
    else if (error) ::close(Fd);
    // Cleared before the throw below, so the destructor does not close the descriptor again.
    Fd = -1;
    if (!error && ::rename(TempPath.c_str(), TargetPath.c_str()) != 0) error = errno;
    if (error) {
        ::unlink(TempPath.c_str());
        throw TIoError(TargetPath, error);
    }
}

} // namespace terzine
