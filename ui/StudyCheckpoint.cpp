#include "ui/StudyCheckpoint.h"

#include "session/JournalFiles.h"

#include <filesystem>

namespace terzine {

namespace {

constexpr const char* kStudyCheckpointName = "study.checkpoint";

} // namespace

std::string StudyCheckpointPath() {
    return JournalFolder() + "/" + kStudyCheckpointName;
}

void MakeStudyCheckpointFolder() {
    std::error_code ignored;
    std::filesystem::create_directories(JournalFolder(), ignored);
}

} // namespace terzine
