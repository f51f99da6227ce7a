#include "ui/WindowLook.h"
#include "ui/fmMain.h"

#include <QApplication>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// Without a display Qt would abort with a page of plugin diagnostics; one
// line that says what to do serves better.
bool DisplayAvailable() { return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") || IsSet("QT_QPA_PLATFORM"); }

} // namespace

int main(int argc, char** argv) {
    if (!DisplayAvailable()) {
        std::fprintf(stderr, "terzine: no display (DISPLAY and WAYLAND_DISPLAY are unset); "
                             "start it on a desktop, or without one as: xvfb-run terzine\n");
        return 1;
    }
    // Over a file-size limit a write must fail with EFBIG and be reported,
    // not end the program.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication app(argc, argv);
    QApplication::setApplicationName(terzine::kApplicationTitle);
    terzine::TfrmMain window;
    window.show();
    return QApplication::exec();
}
