// The window's controls at their places, with their captions, fonts and
// colours; the menu; the information window; the contact link.
#include "UiTestSupport.h"

#include "ui/Language.h"
#include "ui/SideWindows.h"
#include "ui/fmConfronto.h"

#include <QDesktopServices>
#include <QScopeGuard>
#include <QTest>

using namespace terzine;
using namespace terzine::test;

namespace {

// Catches the "mailto:" link that the contact label hands to the desktop.
class TUrlCatcher : public QObject {
    Q_OBJECT
  public:
    // Holds one entry for each call of Open, in order, so that comparing the whole list also shows
    // a link opened twice or not at all.
    QList<QUrl> Opened;
  public slots:
    // QDesktopServices finds this slot at run time by the name "Open" given to setUrlHandler. A
    // rename here still compiles but no longer catches the link, so both places must change
    // together.
    void Open(const QUrl& url) { Opened << url; }
};

// Stands for an x, a width or a height that a row leaves unchecked, because it depends on how wide
// or tall the text comes out. It does not work for y, which is compared in every row.
constexpr int kAnySize = -1;

} // namespace

// QtTest runs init and cleanup around each test function and each data row, so the sizes that one
// test changes do not reach the next. A slot ending in _data supplies the rows for the slot of the
// same name without that ending.
class LayoutTest : public QObject, private TWindowFixture {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void windowCaptionAndClientSize();
    void controlPlaceAndCaption_data();
    void controlPlaceAndCaption();
    void fonts_data();
    void fonts();
    void keypadNamesPlacesAndColours();
    void streetCellsAndColours();
    void menuEntries();
    void resizeGoesToTheRightPanel();
    void infoWindowOpensTheSameEachTime();
    void contactLabelOpensMailLink();
    void confrontoFitsASmallScreen_data();
    void confrontoFitsASmallScreen();
};

void LayoutTest::init() {
    Prepare();
    OpenWindow();
}

void LayoutTest::cleanup() {
    TearDown();
}

// The three panels tile the client area without gaps: 545 + 626 = 1171 across, and 673 + 24 = 697
// down.
void LayoutTest::windowCaptionAndClientSize() {
    QCOMPARE(Window().windowTitle(), QStringLiteral("Morlan Vestri"));
    QCOMPARE(Window().centralWidget()->size(), QSize(1171, 697));
    QCOMPARE(Control<QWidget>(Window(), "Panel3")->geometry(), QRect(0, 0, 545, 673));
    QCOMPARE(Control<QWidget>(Window(), "Panel1")->geometry(), QRect(545, 0, 626, 673));
    QCOMPARE(Control<QWidget>(Window(), "Panel10")->geometry(), QRect(0, 673, 1171, 24));
}

// Places are relative to each control's parent, as QWidget::geometry() gives them, so rows of
// different panels may share coordinates. The captions are the Italian ones.
void LayoutTest::controlPlaceAndCaption_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("place");
    QTest::addColumn<QString>("caption");
    // The control's name is also the row's tag, so a failure names the control. Captions are read
    // as UTF-8 because some, such as "Velocità", go beyond ASCII.
    auto row = [](const char* name, int x, int y, int w, int h, const char* caption) {
        QTest::newRow(name) << QString::fromLatin1(name) << QRect(x, y, w, h)
                            << QString::fromUtf8(caption);
    };
    // Left panel.
    row("Panel6", 8, 41, 161, 625, "");
    row("Panel5", 176, 41, 161, 625, "");
    row("lblSSx", 342, 41, kAnySize, kAnySize, "Rosso");
    row("lblDDx", 421, 41, 25, kAnySize, "Nero");
    row("Label4", 486, 41, 40, kAnySize, "Terzine");
    row("lstEstratti", 340, 57, 129, 553, "");
    row("lstTerzine", 476, 57, 59, 553, "");
    row("cmdAnnulla", 348, 623, 113, 41, "Annulla");
    // Automatic panel.
    row("cmdImporta", 32, 40, 89, 33, "Importa");
    row("cmdRandom", 32, 80, 89, 33, "Random");
    row("Label3", 43, 121, kAnySize, kAnySize, "Velocità");
    row("Label14", 9, 148, kAnySize, kAnySize, "Max");
    row("sb", 56, 153, 41, 360, "");
    row("Label15", 9, 492, kAnySize, kAnySize, "Min");
    row("cmdSimula", 32, 521, 89, 41, "Start");
    row("cmdStop", 32, 569, 89, 41, "Stop");
    // Manual panel.
    row("txtEstratto", 24, 56, 49, 30, "");
    row("cmdMan", 80, 56, 65, 35, "Enter");
    // Right panel.
    row("Panel9", 8, 112, 572, 209, "");
    row("Panel20", 8, 344, 572, 321, "");
    row("Label16", kAnySize, 40, kAnySize, kAnySize, "Boules");
    row("lblBoules", 289, 40, kAnySize, kAnySize, "0");
    row("lblCassa", 289, 64, kAnySize, kAnySize, "0");
    row("lblMaxCassa", 289, 91, kAnySize, kAnySize, "0");
    row("lblPerdita", 289, 118, kAnySize, kAnySize, "0");
    row("lblMaxPuntata", 289, 147, kAnySize, kAnySize, "0");
    row("lblPartite", 288, 174, kAnySize, kAnySize, "0");
    // Parameters.
    row("chkFerma", 16, 40, 441, 17, "Ferma simulazione al momento dell'attacco");
    row("Label22", 16, 72, kAnySize, kAnySize, "Basso");
    // Right-aligned captions end where the layout ends them, and reach as
    // far left as their words need.
    row("Label21", 187, 75, 155, kAnySize, "Livello di rischio");
    row("Label23", 464, 72, kAnySize, kAnySize, "Alto");
    row("tb", 8, 96, 497, 41, "");
    // The caption's right edge is at 140 + 106 = 246, ten pixels before udBase at 256. Label47
    // keeps nearly the same edge with 55 + 192 = 247.
    row("Label42", 140, 163, 106, kAnySize, "Puntata base");
    row("udBase", 256, 162, 52, 30, "");
    row("Label47", 55, 203, 192, kAnySize, "Max puntata tappero");
    row("udMaxPuntata", 256, 200, 52, 30, "");
    row("Label9", 176, 240, kAnySize, kAnySize, "Stopwin");
    row("txtStopWin", 254, 238, 54, 30, "");
    row("cmdSW", 310, 238, 38, 33, "");
    row("Label28", 176, 280, kAnySize, kAnySize, "Stoploss");
    row("txtStoploss", 254, 278, 54, 30, "");
    row("cmdSL", 310, 278, 38, 33, "");
    // Bottom bar.
    row("Label26", 8, 5, kAnySize, kAnySize, "per info:");
    row("Label19", 56, 5, kAnySize, kAnySize, kContactAddress);
}

// A failed QCOMPARE returns at once, so a row reports its first mismatch: place, then size, then
// caption.
void LayoutTest::controlPlaceAndCaption() {
    QFETCH(QString, name);
    QFETCH(QRect, place);
    QFETCH(QString, caption);
    const QWidget* control = Control<QWidget>(Window(), qPrintable(name));
    const QRect actual = control->geometry();
    if (place.x() != kAnySize) QCOMPARE(actual.x(), place.x());
    QCOMPARE(actual.y(), place.y());
    if (place.width() != kAnySize) QCOMPARE(actual.width(), place.width());
    if (place.height() != kAnySize) QCOMPARE(actual.height(), place.height());
    // qobject_cast gives null for other kinds of control, so the caption counts for labels and
    // buttons. For a control that is neither, the "" in its row is a filler that nothing compares.
    if (const auto* label = qobject_cast<const QLabel*>(control)) QCOMPARE(label->text(), caption);
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        QCOMPARE(button->text(), caption);
}

void LayoutTest::fonts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("pixels");
    auto row = [](const char* name, int pixels) {
        QTest::newRow(name) << QString::fromLatin1(name) << pixels;
    };
    row("cmdSimula", 19);
    row("Label13", 24);
    row("lblSSx", 11);
    row("lblGiocatore", 27);
    row("lblT7", 24);
    row("Label27", 21);
    row("Label16", 16);
    row("lblBoules", 16);
    row("lblCassa", 19);
    row("Label18", 21);
    row("chkFerma", 19);
    row("lstEstratti", 19);
    row("Label19", 13);
}

void LayoutTest::fonts() {
    QFETCH(QString, name);
    QFETCH(int, pixels);
    // font() is the font after inheritance from the parents, so a size set on a panel counts here
    // too. pixelSize() gives -1 for a font sized in points, so the comparison also requires a size
    // set in pixels.
    const QFont font = Control<QWidget>(Window(), qPrintable(name))->font();
    QCOMPARE(font.pixelSize(), pixels);
    QVERIFY(font.bold());
    // fontconfig stands the metric twin in for "Times New Roman".
    QCOMPARE(QFontInfo(font).family(), QStringLiteral("Liberation Serif"));
}

// Checks a sample of the keys. Numbers from 1 up run three to a row in steps of 40 pixels: number
// n stands at x = 24 + 40 * ((n - 1) % 3) and y = 142 + 40 * ((n - 1) / 3). For 36 that gives 24 +
// 80 = 104 and 142 + 440 = 582. Zero stands alone above the middle column.
void LayoutTest::keypadNamesPlacesAndColours() {
    // Keys that are neither red nor green are expected in the window's own text colour, read from
    // the palette so that the test does not depend on the desktop's theme.
    const QColor windowText = Window().palette().color(QPalette::WindowText);
    struct TKey {
        const char* Name;
        int Number;
        QPoint Place;
        QColor Colour;
    };
    // The object names do not follow the numbers: SpeedButton7 is 6 while SpeedButton11 is 7.
    // Hence each name is written beside its number.
    const TKey keys[] = {
        {"SpeedButton1", 0, {64, 102}, QColor(0, 128, 0)},
        {"SpeedButton2", 1, {24, 142}, QColor(255, 0, 0)},
        {"SpeedButton3", 2, {64, 142}, windowText},
        {"SpeedButton7", 6, {104, 182}, windowText},
        {"SpeedButton11", 7, {24, 222}, QColor(255, 0, 0)},
        {"SpeedButton13", 9, {104, 222}, QColor(255, 0, 0)},
        {"SpeedButton8", 10, {24, 262}, windowText},
        {"SpeedButton10", 12, {104, 262}, QColor(255, 0, 0)},
        {"SpeedButton14", 13, {24, 302}, windowText},
        {"SpeedButton20", 19, {24, 382}, QColor(255, 0, 0)},
        {"SpeedButton37", 36, {104, 582}, QColor(255, 0, 0)},
    };
    for (const TKey& key : keys) {
        const auto* button = Control<QAbstractButton>(Window(), key.Name);
        QCOMPARE(button->text(), QString::number(key.Number));
        QCOMPARE(button->geometry(), QRect(key.Place, QSize(33, 33)));
        QCOMPARE(button->palette().color(QPalette::ButtonText), key.Colour);
        // With TabFocus a mouse click on a key leaves the keyboard focus where it was.
        QCOMPARE(button->focusPolicy(), Qt::TabFocus);
    }
    // The numbers 0 to 36 make 37 keys, and the panel holds one more push button. The count
    // notices a missing or doubled key that the sample above does not name.
    QCOMPARE(Control<QWidget>(Window(), "Panel5")->findChildren<QPushButton*>().size(), 37 + 1);
}

void LayoutTest::streetCellsAndColours() {
    // Written out because the step is not constant: it is 48 pixels except from 247 to 294, where
    // it is 47.
    const int lefts[] = {7, 55, 103, 151, 199, 247, 294, 342, 390, 438, 486, 534};
    for (int street = 1; street <= 12; ++street) {
        const QLabel* value =
            Control<QLabel>(Window(), qPrintable(QStringLiteral("lblT%1").arg(street)));
        const QWidget* cell = value->parentWidget();
        QCOMPARE(cell->geometry(), QRect(lefts[street - 1], 40, 45, 50));
        QCOMPARE(value->height(), 26);
        // Both rectangles are in the cell's coordinates, so this holds the value to the bottom
        // edge inside the cell's frame.
        QCOMPARE(value->geometry().bottom(), cell->contentsRect().bottom());
        QCOMPARE(value->palette().color(QPalette::Window), QColor(Qt::white));
        // Collects the texts of the cell's labels other than the value. Comparing the whole list
        // requires exactly one header, the street's number, and fails on a second label as well as
        // on a missing one.
        QStringList headers;
        for (const QLabel* label : cell->findChildren<QLabel*>())
            if (label != value) headers << label->text();
        QCOMPARE(headers, QStringList({QString::number(street)}));
    }
    QCOMPARE(Control<QLabel>(Window(), "lblGiocatore")->palette().color(QPalette::WindowText),
             QColor(0, 0, 255));
}

// Turns each entry into "objectName=text", or "-" for a separator, so that one comparison covers
// names, texts, order and grouping. The ampersands that mark the mnemonics stay in the text, as in
// "Studio1=S&tudio".
void LayoutTest::menuEntries() {
    const auto* menu = Control<QMenu>(Window(), "Importbubles1");
    QCOMPARE(menu->title(), QStringLiteral("&Menu"));
    QStringList entries;
    for (const QAction* action : menu->actions())
        entries << (action->isSeparator()
                        ? QStringLiteral("-")
                        : action->objectName() + QLatin1Char('=') + action->text());
    QCOMPARE(entries, QStringList({"Azzera1=Azzera", "-", "Importbubles2=Importa boules",
                                   "SaveBubles1=Salva boules", "-", "Grafico1=&Grafico",
                                   "Studio1=S&tudio", "Confronto1=&Confronto", "-", "Info1=About",
                                   "Metodo1=Come si gioca", "-", "Exit1=Exit"}));
    QCOMPARE(Control<QAction>(Window(), "Grafico1")->shortcut(),
             QKeySequence(Qt::CTRL | Qt::Key_G));
    QCOMPARE(Control<QAction>(Window(), "Studio1")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_T));
    QCOMPARE(Control<QAction>(Window(), "Confronto1")->shortcut(),
             QKeySequence(Qt::CTRL | Qt::Key_K));
    QCOMPARE(Control<QAction>(Window(), "Azzera1")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
}

void LayoutTest::resizeGoesToTheRightPanel() {
    // Grows the window relative to its present size, since its height also covers what lies
    // outside the central widget, such as the menu bar.
    Window().resize(Window().width() + 200, Window().height() + 100);
    // The new size may reach the layout in a later turn of the event loop, so this waits for 1171
    // + 200 = 1371. The plain comparisons below rely on that wait. Panel1 takes the whole gain,
    // 626 + 200 = 826.
    QTRY_COMPARE(Window().centralWidget()->width(), 1371);
    QCOMPARE(Control<QWidget>(Window(), "Panel3")->width(), 545);
    QCOMPARE(Control<QWidget>(Window(), "Panel1")->width(), 826);
    QCOMPARE(Control<QWidget>(Window(), "Panel10")->height(), 24);
    QCOMPARE(Control<QWidget>(Window(), "Panel10")->width(), 1371);
    QCOMPARE(Control<QWidget>(Window(), "lblGiocatore")->width(),
             Control<QWidget>(Window(), "Panel1")->contentsRect().width());
}

void LayoutTest::infoWindowOpensTheSameEachTime() {
    struct TShown {
        QString Title;
        QSize Size;
        bool HasCloseBox;
        // Taken from the window's focusWidget(), which names the child that holds the focus within
        // its window even while that window is not the active one.
        bool CloseHasFocus;
        bool ReadOnly;
    };
    QList<TShown> shown;
    // Records what it sees instead of comparing it, because a failed QCOMPARE here would leave
    // just the lambda and not the test. The click comes last: it closes the window and lets
    // trigger() return.
    auto inspect = [&](QWidget* info) {
        auto* close = Control<QPushButton>(*info, "cmdClose");
        shown << TShown{info->windowTitle(), info->size(),
                        info->windowFlags().testFlag(Qt::WindowCloseButtonHint) ||
                            info->windowFlags().testFlag(Qt::WindowSystemMenuHint),
                        info->focusWidget() == close,
                        Control<QPlainTextEdit>(*info, "Memo1")->isReadOnly()};
        close->click();
    };
    // One answer for each opening, queued beforehand because the window is answered while
    // trigger() is still running.
    Answerer->Then(inspect);
    Answerer->Then(inspect);
    Control<QAction>(Window(), "Info1")->trigger();
    Control<QAction>(Window(), "Info1")->trigger();

    // The two counts come before the indexing below: a failure returns here, so Texts()[0] and
    // Texts()[1] are read when both exist.
    QCOMPARE(shown.size(), 2);
    QCOMPARE(Answerer->Texts().size(), 2);
    QVERIFY(!Answerer->Texts()[0].isEmpty());
    QCOMPARE(Answerer->Texts()[1], Answerer->Texts()[0]);
    for (const TShown& info : shown) {
        QCOMPARE(info.Title, QStringLiteral("Info"));
        QCOMPARE(info.Size, QSize(886, 403));
        QVERIFY(!info.HasCloseBox);
        QVERIFY(info.CloseHasFocus);
        QVERIFY(info.ReadOnly);
    }
    // A dialog merely hidden after closing would still be found as a child of the window, so this
    // requires that neither opening leaves one behind.
    QVERIFY(Window().findChildren<QDialog*>().isEmpty());
}

void LayoutTest::contactLabelOpensMailLink() {
    TUrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &catcher, "Open");
    auto* label = Control<QLabel>(Window(), "Label19");
    QVERIFY(label->font().underline());
    QCOMPARE(label->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(label->palette().color(QPalette::WindowText), QColor(0, 0, 255));

    QTest::mouseClick(label, Qt::LeftButton);
    // Removed ahead of the comparisons below, because a failed one returns at once and the catcher
    // is a local object.
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));

    // The expected link is built from the label's own text, so the address shown and the address
    // opened cannot drift apart.
    QCOMPARE(catcher.Opened, QList<QUrl>({QUrl(QStringLiteral("mailto:") + label->text())}));
    QVERIFY(label->text().endsWith(QStringLiteral("@example.org")));
}

// The rows hold language codes that LanguageOfCode must know, since the test dereferences its
// result.
void LayoutTest::confrontoFitsASmallScreen_data() {
    QTest::addColumn<QString>("language");
    QTest::newRow("it") << "it";
    QTest::newRow("en") << "en";
}

// The compare window opens whole on a 1400 × 900 screen, in either language,
// beside a desktop's borders, title bar and panel, and stays so once a
// comparison has filled its texts.
void LayoutTest::confrontoFitsASmallScreen() {
    QFETCH(QString, language);
    TTranslations translations;
    translations.Apply(*LanguageOfCode(language.toStdString()));
    // Runs on each way out, a failed check included, so that tests run later find the Italian
    // captions they expect. Declared after translations, it is destroyed first and can still use
    // it.
    const auto italian = qScopeGuard([&] { translations.Apply(TLanguage::Italian); });
    constexpr QSize kScreen(1400, 900);
    // Leaves a room of 1400 - 16 = 1384 by 900 - 80 = 820 pixels.
    constexpr QSize kDesktop(2 * 8, 40 + 40);
    const QSize room = kScreen - kDesktop;

    TfrmConfronto& confronto = Window().SideWindows().ShowConfronto();
    QVERIFY(QTest::qWaitForWindowExposed(&confronto));
    // expandedTo takes the larger width and the larger height, so the result equals room just when
    // neither side of the window exceeds it. A window of 1385 × 700 would give 1385 × 820 and
    // fail, though its area is smaller.
    QVERIFY2(room.expandedTo(confronto.size()) == room,
             qPrintable(QStringLiteral("%1 × %2").arg(confronto.width()).arg(confronto.height())));

    // Ten cells fill the longest texts; a near stop loss keeps their answers
    // quick.
    Control<QLineEdit>(confronto, "txt_risk")->setText(QStringLiteral("1..10"));
    Control<QLineEdit>(confronto, "txt_stop_loss")->setText(QStringLiteral("100"));
    Control<QLineEdit>(confronto, "txtPartite")->setText(QStringLiteral("0"));
    auto* avvia = Control<QAbstractButton>(confronto, "cmdAvvia");
    avvia->click();
    // The start button being enabled is the sign that the comparison is over. Measuring sooner
    // could miss texts still to be filled in.
    AwaitSignalUntil(confronto, &TfrmConfronto::ComparisonEnded,
                     [avvia] { return avvia->isEnabled(); });
    // Makes sure that the comparison did write its texts; with empty labels the size check below
    // would prove little.
    QVERIFY(!Control<QLabel>(confronto, "lblProva")->text().isEmpty());
    // Takes minimumSizeHint() instead of the current size, because it tells what the layout needs
    // for the texts it now holds.
    QVERIFY2(room.expandedTo(confronto.minimumSizeHint()) == room,
             qPrintable(QStringLiteral("%1 × %2")
                            .arg(confronto.minimumSizeHint().width())
                            .arg(confronto.minimumSizeHint().height())));
}

// Supplies main() with a QApplication. The moc file is included at the end because the classes
// with Q_OBJECT are defined in this .cpp, and the generated code needs their definitions before
// it.
QTEST_MAIN(LayoutTest)
#include "LayoutTest.moc"
