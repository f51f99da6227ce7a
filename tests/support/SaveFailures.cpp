/*
 * Fills a folder with obstacles a file save can meet and lists each with the path to save to and
 * the errno expected. Attempt then runs a save, under a lowered file size limit where the case
 * asks for one.
 */
#include "support/SaveFailures.h"

#include "support/FileSizeLimit.h"
#include "support/Files.h"

#include <cerrno>
#include <filesystem>
#include <optional>

namespace terzine::test {

namespace fs = std::filesystem;

void TSaveFailure::Attempt(const std::function<void()>& save) const {
    // Lives until Attempt is left, so the limit is lifted whether `save` returns or throws.
    std::optional<TFileSizeLimit> limit;
    if (SizeLimit != 0) limit.emplace(SizeLimit);
    save();
}

std::vector<TSaveFailure> SetUpSaveFailures(const std::string& folder) {
    const auto in = [&](const std::string& name) { return (fs::path(folder) / name).string(); };
    WriteBytes(in("plain"), "not a folder");
    fs::create_directory(in("empty folder"));
    fs::create_directory(in("full folder"));
    WriteBytes(in("full folder/inside"), "kept");
    // The link's target is its own name, so resolving it never ends in a file: ELOOP.
    fs::create_symlink("loop", in("loop"));
    // Made beforehand, so that a test can check that a save cut at 64 bytes left the old content
    // whole.
    WriteBytes(in("kept.txt"), "old content");
    return {
        {"an empty folder where a file is expected", in("empty folder"), EISDIR},
        {"a folder of files where a file is expected", in("full folder"), EISDIR},
        {"a file where a folder is expected", in("plain/saved.txt"), ENOTDIR},
        {"a folder to make under a file", in("plain/sub/saved.txt"), ENOTDIR},
        {"a missing folder", in("missing/saved.txt"), ENOENT, 0, true},
        {"a full device", "/dev/full", ENOSPC},
        {"a link to itself", in("loop"), ELOOP},
        {"a file size limit reached halfway", in("kept.txt"), EFBIG, 64},
    };
}

} // namespace terzine::test
