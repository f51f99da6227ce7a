#pragma once

#include <sys/resource.h>

#include <functional>
#include <string>
#include <vector>

namespace terzine::test {

// One way a save can fail, for any code that writes a whole file: whatever
// it writes, the failure must be reported with the path and the reason,
// and must change nothing that was there.
struct TSaveFailure {
    std::string Name;
    std::string Path; // what the save is asked to write
    int Reason;       // the errno its report must name
    // Non-zero: writes beyond this many bytes fail (EFBIG), so a save of more
    // than that fails halfway, for root too.
    rlim_t SizeLimit = 0;
    // A save that makes missing folders succeeds here instead of failing.
    bool MissingFolder = false;

    // Runs `save` under the case's conditions.
    void Attempt(const std::function<void()>& save) const;
};

// Makes in `folder` what every case needs and returns the cases. The saves
// must write more than 64 bytes. Most cases stop a save for root as for
// anyone: a file where a folder is expected, a full device, a size limit.
std::vector<TSaveFailure> SetUpSaveFailures(const std::string& folder);

} // namespace terzine::test
