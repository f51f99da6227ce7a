#include "ui/AppIdentity.h"
#include "ui/GameKeeper.h"
#include "ui/Language.h"
#include "ui/LanguageMenu.h"
#include "ui/fmMain.h"

#include "settings/LanguageChoice.h"

#include <QApplication>
#include <QLocale>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace {

constexpr const char* kUsage =
    "Plays the Terzine betting method in a window: spins from the random draw, a spin\n"
    "list file or the keypad, the figures of the game, its balance chart and a study.\n"
    "Usage: terzine [OPTIONS]\n"
    "\n"
    "Options:\n"
    "  -h,--help                   Print this help message and exit\n"
    "  --version                   Display program version information and exit\n"
    "  --restore FILE              Restore the game kept in FILE, a game that a program\n"
    "                              left when it stopped without closing (kept aside in\n"
    "                              $XDG_STATE_HOME/terzine, else ~/.local/state/terzine)\n"
    "  --lang it|en                The window's language for this start: Italian or\n"
    "                              English (else the one chosen from the menu, else\n"
    "                              the system's locale)\n"
    "\n"
    "The window needs a display; without one, run it as: xvfb-run terzine\n"
    "terzine-sim plays the same engine in a terminal.\n";

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// Without a display Qt would abort with a page of plugin diagnostics; one
// line that says what to do serves better.
bool DisplayAvailable() { return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") || IsSet("QT_QPA_PLATFORM"); }

// --help and --version answer in the terminal, display or not; any other
// argument is left to Qt.
bool AnsweredInTerminal(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("terzine %s\n", TERZINE_VERSION);
            return true;
        }
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return true;
        }
    }
    return false;
}

// --restore FILE; nothing when absent. A --restore without its file is
// reported and ends the program with status 2.
std::optional<std::string> RestoreFile(int argc, char** argv, bool& bad) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--restore") != 0) continue;
        if (i + 1 < argc) return std::string(argv[i + 1]);
        std::fputs("terzine: --restore needs the file of a game (terzine --restore FILE)\n", stderr);
        bad = true;
    }
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv) {
    // A full disk or a closed pipe makes the answer fail, and says so in the status.
    if (AnsweredInTerminal(argc, argv)) return std::fflush(stdout) == 0 ? 0 : 1;
    // Bad arguments are bad input with a display or without one.
    bool badRestore = false;
    const std::optional<std::string> restoreFile = RestoreFile(argc, argv, badRestore);
    bool badLanguage = false;
    const auto language = terzine::LanguageOfArguments(argc, argv, badLanguage);
    if (badRestore || badLanguage) return 2;
    if (!DisplayAvailable()) {
        std::fprintf(stderr, "terzine: no display (DISPLAY and WAYLAND_DISPLAY are unset); "
                             "start it on a desktop, or without one as: xvfb-run terzine\n");
        return 1;
    }
    // Over a file-size limit a write must fail with EFBIG and be reported,
    // not end the program.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication app(argc, argv);
    terzine::SetApplicationIdentity();
    const std::string choiceFile = terzine::LanguageChoicePath();
    terzine::TTranslations translations;
    translations.Apply(terzine::StartLanguage(language, choiceFile, QLocale::system()));
    terzine::TfrmMain window;
    terzine::TLanguageMenu languageMenu(window, translations, choiceFile);
    terzine::TGameKeeper keeper(window, restoreFile);
    window.show();
    const int status = QApplication::exec();
    keeper.Finish();
    return status;
}
