// Writes a picture of the main window after a few dozen spins, of the
// study window after a small study, of the chart window after a game of
// a couple of thousand spins, or of the compare window after a comparison
// of the ten risk levels, reached and started by keys alone:
//   ui_screenshot OUT.png
//   ui_screenshot --studio OUT.png
//   ui_screenshot --grafico OUT.png
//   ui_screenshot --confronto OUT.png
// each after --lang it|en for the window in that language (Italian unless
// given).
#include "ui/Language.h"
#include "ui/LanguageMenu.h"
#include "ui/SideWindows.h"
#include "ui/fmConfronto.h"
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
#include <cstdlib>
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

void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QWidget* target = QApplication::activePopupWidget();
    if (!target) target = QApplication::focusWidget();
    if (target) QTest::keyClick(target, key, modifiers);
}

// Tab until the box named `name` has the focus, then types `text` over it.
void TypeInto(const char* name, const char* text) {
    for (int presses = 0; presses < 50; ++presses) {
        const QWidget* focus = QApplication::focusWidget();
        if (focus && focus->objectName() == QLatin1String(name)) break;
        Press(Qt::Key_Tab);
    }
    Press(Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(text));
}

// Alt+M, C opens the window; the ten risk levels, 200 games a cell, seed 1,
// and Enter start the comparison, drawn as a line chart once it ends.
QWidget& CompareWindowAfterAComparison(terzine::TfrmMain& window) {
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window)) std::fprintf(stderr, "ui_screenshot: the main window is not active\n");
    Press(Qt::Key_M, Qt::AltModifier);
    if (!QTest::qWaitFor([] { return QApplication::activePopupWidget() != nullptr; }))
        std::fprintf(stderr, "ui_screenshot: Alt+M did not open the menu\n");
    Press(Qt::Key_C);
    terzine::TfrmConfronto* compare = window.SideWindows().Confronto();
    if (!compare || !QTest::qWaitForWindowActive(compare)) {
        std::fprintf(stderr, "ui_screenshot: Alt+M, C did not open the compare window\n");
        std::exit(1);
    }
    TypeInto("txt_risk", "1..10");
    TypeInto("txtPartite", "200");
    TypeInto("txtSeme", "1");
    QSignalSpy ended(compare, &terzine::TfrmConfronto::ComparisonEnded);
    Press(Qt::Key_Return);
    if (!ended.wait(120000)) std::fprintf(stderr, "ui_screenshot: the comparison did not end\n");
    return *compare;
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
    const bool confronto = words == 2 && std::strcmp(argv[first], "--confronto") == 0;
    if ((first == 3 && !language) || (words != 1 && !studio && !grafico && !confronto)) {
        std::fprintf(stderr, "usage: ui_screenshot [--lang it|en] [--studio | --grafico | --confronto] OUT.png\n");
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

    if (studio || grafico || confronto) {
        QWidget& shown = studio    ? StudyWindowAfterASmallStudy(window)
                         : grafico ? ChartAfterAGame(window)
                                   : CompareWindowAfterAComparison(window);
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
