/*
 * Runs the current executable a second time as another account. The parent opens the program and
 * builds its arguments, the child gives up its privileges and executes the open descriptor, and
 * the parent waits and turns the wait status into a return value, with a reason in `failure` when
 * something went wrong.
 */
#include "support/Unprivileged.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

extern char** environ;

namespace terzine::test {

namespace {

constexpr uid_t kNobodyFallback = 65534;

// Takes the ids of the account "nobody", or the fallback for both where the system has no such
// account.
void Unprivileged(uid_t& uid, gid_t& gid) {
    uid = kNobodyFallback;
    gid = kNobodyFallback;
    if (const passwd* nobody = ::getpwnam("nobody")) {
        uid = nobody->pw_uid;
        gid = nobody->pw_gid;
    }
}

} // namespace

bool PermissionsAreBypassed() {
    return ::geteuid() == 0;
}

int RunThisExecutableUnprivileged(const std::vector<std::string>& arguments, std::string& failure) {
    const int program = ::open("/proc/self/exe", O_RDONLY | O_CLOEXEC);
    if (program < 0) {
        failure = std::string("/proc/self/exe: ") + std::strerror(errno);
        return -1;
    }
    uid_t uid;
    gid_t gid;
    Unprivileged(uid, gid);
    std::vector<std::string> words{"unprivileged-test"};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // These pointers lead into the strings of `words`, which must not change or go before the
    // exec.
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    // The child's output then follows what this process printed so far.
    std::fflush(nullptr);
    // Between fork and exec the child calls only async-signal-safe functions:
    // the parent may run other threads (Qt's, the sanitizer's).
    const pid_t child = ::fork();
    if (child < 0) {
        failure = std::string("fork: ") + std::strerror(errno);
        ::close(program);
        return -1;
    }
    if (child == 0) {
        // The order matters: the groups can be changed only with root's privileges, so setuid
        // comes last. The first step that fails skips the rest, and the child exits with 127.
        if (::chdir("/") == 0 && ::setgroups(0, nullptr) == 0 && ::setgid(gid) == 0 &&
            ::setuid(uid) == 0)
            ::fexecve(program, argv.data(), environ);
        ::_exit(127);
    }
    ::close(program);
    int status = 0;
    // A signal may interrupt the wait while the child still runs; EINTR just waits again.
    while (::waitpid(child, &status, 0) < 0)
        if (errno != EINTR) {
            failure = std::string("waitpid: ") + std::strerror(errno);
            return -1;
        }
    if (WIFEXITED(status)) {
        if (WEXITSTATUS(status) == 127) failure = "could not become the unprivileged account";
        return WEXITSTATUS(status);
    }
    failure = std::string("killed by signal ") + std::to_string(WTERMSIG(status));
    return -1;
}

} // namespace terzine::test
