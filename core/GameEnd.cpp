#include "core/GameEnd.h"

namespace terzine {

const char* RunEndKey(TRunEnd end) {
    switch (end) {
    case TRunEnd::Won:
        return "won";
    case TRunEnd::Lost:
        return "lost";
    case TRunEnd::WonAndLost:
        return "won+lost";
    case TRunEnd::FileEnd:
        return "file_end";
    case TRunEnd::Done:
        return "done";
    }
    return "done";
}

const char* RunEndCaption(TRunEnd end) {
    switch (end) {
    case TRunEnd::Won:
        return "Hai Vinto";
    case TRunEnd::Lost:
        return "Hai perso";
    case TRunEnd::WonAndLost:
        return "Hai Vinto, Hai perso";
    case TRunEnd::FileEnd:
        return "Fine Estrazione";
    case TRunEnd::Done:
        return "spins done";
    }
    return "";
}

const char* GameEndKey(TGameEnd end) {
    switch (end) {
    case TGameEnd::Won:
        return "won";
    case TGameEnd::Lost:
        return "lost";
    case TGameEnd::WonAndLost:
        return "won+lost";
    case TGameEnd::Unfinished:
        return "unfinished";
    }
    return "unfinished";
}

} // namespace terzine
