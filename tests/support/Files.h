#pragma once

#include <filesystem>
#include <string>

namespace terzine::test {

// A folder of its own under the system's temporary folder ($TMPDIR, else
// /tmp), removed afterwards with everything in it.
class TTempDir {
  public:
    TTempDir();
    ~TTempDir();
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;

    std::string Path(const std::string& name) const { return (Root / name).string(); }

  private:
    std::filesystem::path Root;
};

// Both throw std::runtime_error naming the path when they fail.
void WriteBytes(const std::string& path, const std::string& bytes);
std::string ReadBytes(const std::string& path);

// Every name under `folder`, its kind and its contents (a link's text, a
// file's bytes), links not followed: two equal snapshots mean nothing in
// the folder changed, no file was left behind and none was cut.
std::string FolderSnapshot(const std::string& folder);

} // namespace terzine::test
