/*
 * Picks a user's folder from the environment or the home folder, whose own lookup ends at the
 * current folder.
 */
#include "core/XdgFolder.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace terzine {
namespace {

std::string HomeFolder() {
    // An empty HOME counts as unset.
    if (const char* home = std::getenv("HOME"); home && *home) return home;
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return ".";
}

} // namespace

std::string XdgFolder(const char* variable, const char* underHome) {
    const char* xdg = std::getenv(variable);
    return (xdg && xdg[0] == '/') ? std::string(xdg) : HomeFolder() + "/" + underHome;
}

} // namespace terzine
