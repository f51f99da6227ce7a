// How often windows repaint, apart from what they paint: the main window
// and the chart both pace themselves by it.
#pragma once

namespace terzine {

// About one frame of a 60 Hz screen: windows paint at most this often,
// however fast the spins come.
inline constexpr int kFrameMilliseconds = 16;

} // namespace terzine
