/*
 * Gives a test a folder of its own, whole-file reads and writes that throw on failure, and a text
 * picture of a folder tree to compare before and after. The picture takes file contents through
 * ReadBytes, so a file that cannot be read throws instead of being left out.
 */
#include "support/Files.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

namespace terzine::test {

namespace fs = std::filesystem;

TTempDir::TTempDir() {
    // mkdtemp writes the folder's final name over the six X's in place, so it needs a buffer it
    // can change; afterwards `pattern` holds the real path.
    std::string pattern = (fs::temp_directory_path() / "terzine-test-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed: " + pattern);
    Root = pattern;
}

TTempDir::~TTempDir() {
    // Errors go into this code instead of being thrown, because an exception leaving a destructor
    // would end the program.
    std::error_code ignored;
    // A test may leave a folder it cannot write in: open it up first.
    for (auto it = fs::recursive_directory_iterator(Root, ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored))
        if (it->is_directory(ignored) && !it->is_symlink(ignored))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(Root, ignored);
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string FolderSnapshot(const std::string& folder) {
    std::vector<std::string> lines;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().lexically_relative(folder).string();
        // Links are tested first: is_directory and is_regular_file follow them, so a link to a
        // folder would otherwise be listed as a folder.
        if (entry.is_symlink())
            lines.push_back(name + " -> " + fs::read_symlink(entry.path()).string());
        else if (entry.is_directory())
            lines.push_back(name + "/");
        else if (entry.is_regular_file())
            lines.push_back(name + ": " + ReadBytes(entry.path().string()));
        else
            lines.push_back(name + " (special)");
    }
    // Folders are iterated in no fixed order; sorting makes equal trees give equal text.
    std::sort(lines.begin(), lines.end());
    std::string snapshot;
    for (const std::string& line : lines)
        snapshot += line + "\n";
    return snapshot;
}

} // namespace terzine::test
