/*
 * Turns finished games into CSV text, either straight into an output file or into a temporary
 * spool that is copied out later. Rows gather in a buffer whose flush does the real write. The
 * spool writes at offset Size and advances the CRC with it, so the two describe the same bytes.
 * Its first failure stops further writes and waits in Error until Check, Sync or CopyTo throws it.
 */
#include "runfiles/StudyCsv.h"

#include "core/Crc32c.h"
#include "core/Text.h"
#include "runfiles/GameRow.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>

namespace terzine {

std::string TStudyCsvFile::Header() {
    return "game," + GameRowHeader() + "\n";
}

void AppendStudyCsvRow(std::string& out, const TGameResult& game) {
    AppendDecimal(out, game.Index);
    out += ',';
    AppendGameRow(out, game);
    out += '\n';
}

TStudyCsvFile::TStudyCsvFile(std::string path) : File(std::move(path)) {
    Buffered.Write(Header());
}

void TStudyCsvFile::WriteRow(const TGameResult& game) {
    AppendStudyCsvRow(Buffered.Text(), game);
    Buffered.Wrote();
}

void TStudyCsvFile::Commit() {
    // The last rows may still sit in the buffer; committing first would publish a file without
    // them.
    Buffered.Flush();
    File.Commit();
}

namespace {

std::string TemporaryFolder() {
    const char* folder = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset.
    return folder && *folder ? folder : "/tmp";
}

// A file without a name where the file system allows it; else a named one,
// unlinked at once.
int OpenUnnamedFile(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    // These three errors mean that O_TMPFILE is not supported here. Other failures return at once,
    // with errno still set for the constructor to keep.
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)) return fd;
    std::string name = folder + "/terzine-study-XXXXXX";
    const int named = ::mkostemp(name.data(), O_CLOEXEC);
    if (named >= 0) ::unlink(name.c_str());
    return named;
}

} // namespace

TTextSpool::TTextSpool() : Fd(OpenUnnamedFile(TemporaryFolder())), CrcState(kCrc32cStart) {
    if (Fd < 0) Error = errno;
}

// Opened without O_TRUNC, which would lose the kept bytes. Sync hands out the inverted register,
// so inverting KeepCrc again gives the register from which the CRC continues over old and new
// bytes alike.
TTextSpool::TTextSpool(const TSpoolFile& file)
    : Fd(::open(file.Path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)), Size(file.Keep),
      CrcState(~file.KeepCrc) {
    if (Fd < 0) throw TIoError(file.Path, errno);
    if (::ftruncate(Fd, static_cast<off_t>(file.Keep)) != 0) {
        // A destructor does not run when its constructor throws, so the descriptor is closed here,
        // with errno saved before close can change it.
        const int error = errno;
        ::close(Fd);
        throw TIoError(file.Path, error);
    }
}

TTextSpool::~TTextSpool() {
    if (Fd >= 0) ::close(Fd);
}

void TTextSpool::Write(std::string_view text) {
    Buffered.Write(text);
}

void TTextSpool::WriteToFile(std::string_view text) {
    for (size_t done = 0; done < text.size() && Error == 0;) {
        // After a short write the rest follows on: of 100 bytes with 60 written, the next call
        // writes 40 at an offset 60 further.
        const ssize_t written =
            ::pwrite(Fd, text.data() + done, text.size() - done, static_cast<off_t>(Size));
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            // A write of zero bytes sets no errno, so EIO stands in for it.
            Error = written < 0 ? errno : EIO;
            break;
        }
        CrcState = Crc32cUpdate(CrcState, reinterpret_cast<const uint8_t*>(text.data() + done),
                                static_cast<size_t>(written));
        done += static_cast<size_t>(written);
        Size += static_cast<uint64_t>(written);
    }
}

void TTextSpool::Check(const std::string& path) {
    // Buffered text can still fail to be written, so it goes out before Error is looked at.
    Buffered.Flush();
    if (Error) throw TIoError(path, Error);
}

TSpoolMark TTextSpool::Sync(const std::string& path) {
    Check(path);
    if (::fdatasync(Fd) != 0) throw TIoError(path, errno);
    return {Size, ~CrcState};
}

void TTextSpool::CopyTo(TOutputFile& out, const std::string& path) {
    Check(path);
    std::string slice(TBufferedText::kSize, '\0');
    // The loop takes over at the offset CopyInKernel returns and stops at Size; a file that ends
    // sooner is an error.
    for (uint64_t offset = out.CopyInKernel(Fd, 0, Size); offset < Size && Error == 0;) {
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
    out.Write(TStudyCsvFile::Header());
    Spool.CopyTo(out, path);
    out.Commit();
}

} // namespace terzine
