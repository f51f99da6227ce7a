// Writes a picture of the main window after a few dozen spins, of the
// study window after a small study, or of the chart window after a game of
// a couple of thousand spins:
//   ui_screenshot OUT.png
//   ui_screenshot --studio OUT.png
//   ui_screenshot --grafico OUT.png
// each after --lang it|en for the window in that language (Italian unless
// given).
#include "ui/Language.h"
#include "ui/LanguageMenu.h"
#include "ui/SideWindows.h"
#include "ui/fmGrafico.h"
#include "ui/fmMain.h"
#include "ui/fmStudio.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <optional>

namespace {

// A later start, so that no information window opens.
void WriteSettingsFile(const QString& folder) {
    QFile file(folder + QStringLiteral("/MorlanVestri.ini"));
    if (!file.open(QIODevice::WriteOnly)) return;
    file.write("REVISIONE = 1\r\nSTOP WIN = 50\r\nSTOP LOSS = 1000\r\nPUNTATA BASE = 1\r\n"
               "MAX PUNTATA = 64\r\nLIVELLO RISCHIO = 5\r\n");
}

// A study of a few thousand games of the game's settings, played to its end.
QWidget& StudyWindowAfterASmallStudy(terzine::TfrmMain& window) {
    terzine::TfrmStudio& studio = window.SideWindows().ShowStudio();
    studio.findChild<QLineEdit*>(QStringLiteral("txtPartite"))->setText(QStringLiteral("20000"));
    studio.findChild<QLineEdit*>(QStringLiteral("txtSeme"))->setText(QStringLiteral("1"));
    QSignalSpy ended(&studio, &terzine::TfrmStudio::StudyEnded);
    studio.findChild<QAbstractButton*>(QStringLiteral("cmdAvvia"))->click();
    ended.wait(60000);
    return studio;
}

// Long enough for the curve to wander and the attacks to show as bars.
QWidget& ChartAfterAGame(terzine::TfrmMain& window) {
    auto* random = window.findChild<QAbstractButton*>(QStringLiteral("cmdRandom"));
    while (window.Session().Game().SpinCount < 2000) random->click();
    terzine::TfrmGrafico& chart = window.SideWindows().ShowGrafico();
    if (!QTest::qWaitForWindowExposed(&chart)) std::fprintf(stderr, "ui_screenshot: the chart was not shown\n");
    return chart;
}

} // namespace

int main(int argc, char** argv) {
    std::optional<terzine::TLanguage> language;
    int first = 1;
    if (argc > 2 && std::strcmp(argv[1], "--lang") == 0) {
        language = terzine::LanguageOfCode(argv[2]);
        first = 3;
    }
    const int words = argc - first;
    const bool studio = words == 2 && std::strcmp(argv[first], "--studio") == 0;
    const bool grafico = words == 2 && std::strcmp(argv[first], "--grafico") == 0;
    if ((first == 3 && !language) || (words != 1 && !studio && !grafico)) {
        std::fprintf(stderr, "usage: ui_screenshot [--lang it|en] [--studio | --grafico] OUT.png\n");
        return 2;
    }
    const char* out = argv[argc - 1];
    QApplication app(argc, argv);
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    WriteSettingsFile(config.path());

    terzine::TTranslations translations;
    translations.Apply(language.value_or(terzine::TLanguage::Italian));
    terzine::TfrmMain window;
    terzine::TLanguageMenu languageMenu(window, translations, config.filePath(QStringLiteral("lang")).toStdString());
    window.show();
    // Any message box (an end of game, a recovery message) is answered at once.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->accept();
    });
    closer.start(5);

    if (studio || grafico) {
        QWidget& shown = studio ? StudyWindowAfterASmallStudy(window) : ChartAfterAGame(window);
        QTest::qWait(100);
        if (shown.grab().save(QString::fromLocal8Bit(out))) return 0;
        std::fprintf(stderr, "ui_screenshot: cannot write %s\n", out);
        return 1;
    }

    // A few numbers by hand, then random spins until an attack shows.
    for (const char* key : {"SpeedButton20", "SpeedButton8", "SpeedButton1"})
        window.findChild<QAbstractButton*>(QString::fromLatin1(key))->click();
    auto* random = window.findChild<QAbstractButton*>(QStringLiteral("cmdRandom"));
    while (window.Session().Game().SpinCount < 36 || window.Session().Game().Attacking != 1) random->click();
    QTest::qWait(100);
    if (!window.grab().save(QString::fromLocal8Bit(out))) {
        std::fprintf(stderr, "ui_screenshot: cannot write %s\n", out);
        return 1;
    }
    return 0;
}
