#pragma once

#include "core/Game.h"
#include "input/SpinHistory.h"

#include <cstdint>
#include <string>

namespace terzine {

class TIoError;

// Why the spin file stopped being read. Only a file that met its end did so
// at a tick of its own, which listed nothing.
enum class TSpinFileEnd : uint8_t { AtEnd, Unreadable, Replaced };

// What the session needs from the window that shows it: the game's host,
// and the messages of the session's own operations.
class TSessionHost : public TGameHost {
  public:
    // A message without a beep: the end of a game.
    virtual void ShowMessage(const char* text) = 0;
    virtual void ShowIoError(const TIoError& error) = 0;
    // The spin file `path` ended with lines read and no spin among them.
    virtual void ShowFileWithoutSpins(const std::string& path) = 0;
};

// Told of every change of a session as it happens, with what a record of
// the game needs to play it again. A spin brings two calls (SpinListed and
// GameChanged), so an observer that draws waits for its next frame.
class TSessionObserver {
  public:
    virtual ~TSessionObserver() = default;

    // A new game, at start-up or asked for: its settings are the game's,
    // `seed` the generator's as the game starts (fresh at start-up).
    virtual void GameStarted(const TGame& /*game*/, uint32_t /*seed*/) {}
    // The generator took a new seed between spins: after a won or lost game,
    // or from SetSeed.
    virtual void Reseeded(uint32_t /*seed*/) {}
    // An import emptied the number list (a new game says GameStarted).
    virtual void NumbersCleared() {}
    virtual void SpinFileOpened(const std::string& /*path*/) {}
    virtual void SpinFileClosed(TSpinFileEnd /*why*/) {}
    // A line of the spin file that holds no spin was taken: nothing listed.
    virtual void SpinFileLineSkipped() {}
    // Before the spin's procedure, which can stop in a message box.
    virtual void SpinListed(TSpinKind /*kind*/, int32_t /*number*/) {}
    virtual void SpinUndone() {}
    // Only when the value changes.
    virtual void SettingChanged(int32_t TGame::* /*setting*/, int32_t /*value*/) {}
    // Once at the end of every operation that changed the game's figures.
    virtual void GameChanged() {}
};

} // namespace terzine
