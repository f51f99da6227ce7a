#pragma once

#include <string>

namespace terzine {

// The folder an XDG base-directory variable names ("XDG_CONFIG_HOME"), else
// `underHome` in the home folder (".config"). A relative value is invalid
// and ignored; without $HOME the password database names the home folder.
std::string XdgFolder(const char* variable, const char* underHome);

} // namespace terzine
