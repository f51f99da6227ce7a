#pragma once

// The study window's study kept safe from a crash: its checkpoint lives in
// the state folder beside the game's journal, under one name.

#include <string>

namespace terzine {

// The study window's checkpoint, in the journal's folder.
std::string StudyCheckpointPath();
// Makes the journal's folder, for a checkpoint saved before any journal.
// Best effort: a folder that cannot be made fails the first save instead.
void MakeStudyCheckpointFolder();

} // namespace terzine
