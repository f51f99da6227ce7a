// Writes a picture of the main window after a few dozen spins:
//   ui_screenshot OUT.png
#include "ui/fmMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>

namespace {

// A later start, so that no information window opens.
void WriteSettingsFile(const QString& folder) {
    QFile file(folder + QStringLiteral("/MorlanVestri.ini"));
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write("REVISIONE = 1\r\nSTOP WIN = 50\r\nSTOP LOSS = 1000\r\nPUNTATA BASE = 1\r\n"
               "MAX PUNTATA = 64\r\nLIVELLO RISCHIO = 5\r\n");
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ui_screenshot OUT.png\n");
        return 2;
    }
    QApplication app(argc, argv);
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    WriteSettingsFile(config.path());

    terzine::TfrmMain window;
    window.show();
    // Any message box (an end of game, a recovery message) is answered at once.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->accept();
    });
    closer.start(5);

    // A few numbers by hand, then random spins until an attack shows.
    for (const char* key : {"SpeedButton20", "SpeedButton8", "SpeedButton1"})
        window.findChild<QAbstractButton*>(QString::fromLatin1(key))->click();
    auto* random = window.findChild<QAbstractButton*>(QStringLiteral("cmdRandom"));
    while (window.GameState().SpinCount < 36 || window.GameState().Attacking != 1) random->click();
    QTest::qWait(100);
    if (!window.grab().save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "ui_screenshot: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
