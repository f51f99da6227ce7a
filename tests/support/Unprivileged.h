#pragma once

#include <string>
#include <vector>

namespace terzine::test {

// True when file permissions refuse this process nothing (root): a test of a
// read-only folder or an unreadable file proves nothing as it is.
bool PermissionsAreBypassed();

// Runs this very test executable again with `arguments`, as the unprivileged
// account "nobody", in the folder "/", with the same environment, and returns
// its exit status. The program is started from the file this process runs,
// so its folder need not be open to that account. On a failure to start it,
// returns -1 and says why in `failure`.
int RunThisExecutableUnprivileged(const std::vector<std::string>& arguments, std::string& failure);

} // namespace terzine::test
