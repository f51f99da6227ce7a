#pragma once

#include <sys/resource.h>

#include <csignal>

namespace terzine::test {

// Makes writes beyond `bytes` fail with EFBIG for as long as it lives, instead
// of killing the process with SIGXFSZ. Active() says whether the limit took.
class TFileSizeLimit {
  public:
    explicit TFileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &Saved);
        OldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = Saved;
        limit.rlim_cur = bytes;
        Taken = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~TFileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &Saved);
        std::signal(SIGXFSZ, OldHandler);
    }
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

    bool Active() const { return Taken; }

  private:
    rlimit Saved{};
    void (*OldHandler)(int) = SIG_DFL;
    bool Taken = false;
};

} // namespace terzine::test
