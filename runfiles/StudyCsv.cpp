#include "runfiles/StudyCsv.h"

#include "core/Text.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace terzine {

namespace {

constexpr size_t kBufferSize = 1 << 20;

} // namespace

void AppendStudyCsvRow(std::string& out, const TGameResult& game) {
    AppendDecimal(out, game.Index);
    out += ',';
    out += GameEndKey(game.End);
    for (int64_t value : {game.Spins, game.Balance, game.MinBalance, game.MaxBalance, game.MaxStake,
                          game.Attacks, game.Staked}) {
        out += ',';
        AppendDecimal(out, value);
    }
    out += '\n';
}

TStudyCsvFile::TStudyCsvFile(std::string path) : File(std::move(path)) {
    Buffer.reserve(kBufferSize + 256);
    Buffer += kHeader;
}

void TStudyCsvFile::WriteRow(const TGameResult& game) {
    AppendStudyCsvRow(Buffer, game);
    if (Buffer.size() >= kBufferSize) FlushBuffer();
}

void TStudyCsvFile::FlushBuffer() {
    File.Write(Buffer);
    Buffer.clear();
}

void TStudyCsvFile::Commit() {
    FlushBuffer();
    File.Commit();
}

namespace {

std::string TemporaryFolder() {
    const char* folder = std::getenv("TMPDIR");
    return folder && *folder ? folder : "/tmp";
}

// A file without a name where the file system allows it; else a named one,
// unlinked at once.
int OpenUnnamedFile(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
    std::string name = folder + "/terzine-study-XXXXXX";
    const int named = ::mkostemp(name.data(), O_CLOEXEC);
    if (named >= 0) ::unlink(name.c_str());
    return named;
}

} // namespace

TTextSpool::TTextSpool() : Fd(OpenUnnamedFile(TemporaryFolder())) {
    if (Fd < 0) Error = errno;
    Buffer.reserve(kBufferSize + 256);
}

TTextSpool::~TTextSpool() {
    if (Fd >= 0) ::close(Fd);
}

void TTextSpool::Write(std::string_view text) {
    Buffer += text;
    if (Buffer.size() >= kBufferSize) FlushBuffer();
}

void TTextSpool::FlushBuffer() {
    for (size_t done = 0; done < Buffer.size() && Error == 0;) {
        const ssize_t written =
            ::pwrite(Fd, Buffer.data() + done, Buffer.size() - done, static_cast<off_t>(Size));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            Error = written < 0 ? errno : EIO;
            break;
        }
        done += static_cast<size_t>(written);
        Size += static_cast<uint64_t>(written);
    }
    Buffer.clear();
}

void TTextSpool::Check(const std::string& path) {
    FlushBuffer();
    if (Error) throw TIoError(path, Error);
}

void TTextSpool::CopyTo(TOutputFile& out, const std::string& path) {
    Check(path);
    std::string slice(kBufferSize, '\0');
    for (uint64_t offset = 0; offset < Size && Error == 0;) {
        const ssize_t read = ::pread(Fd, slice.data(), slice.size(), static_cast<off_t>(offset));
        if (read < 0 && errno == EINTR) continue;
        if (read <= 0) {
            Error = read < 0 ? errno : EIO;
            break;
        }
        out.Write(std::string_view(slice.data(), static_cast<size_t>(read)));
        offset += static_cast<uint64_t>(read);
    }
    if (Error) throw TIoError(path, Error);
}

void TStudyCsvSpool::WriteRow(const TGameResult& game) {
    Row.clear();
    AppendStudyCsvRow(Row, game);
    Spool.Write(Row);
}

void TStudyCsvSpool::Save(const std::string& path) {
    // The rows are checked before the target is touched: a spool that lost
    // rows must not replace a good file with a short one.
    Spool.Check(path);
    TOutputFile out(path);
    out.Write(TStudyCsvFile::kHeader);
    Spool.CopyTo(out, path);
    out.Commit();
}

} // namespace terzine
