// The window in the user's language: the choice of a start, the menu that
// changes it at once, every caption translated, and every caption fitting
// its control in both languages.
#include "UiTestSupport.h"

#include "settings/LanguageChoice.h"
#include "ui/Controls.h"
#include "ui/Language.h"
#include "ui/LanguageMenu.h"
#include "ui/SideWindows.h"
#include "ui/fmConfronto.h"
#include "ui/fmGrafico.h"
#include "ui/fmStudio.h"

#include <QtTest>

using namespace terzine;
using namespace terzine::test;

namespace {

// Takes its text by value, so the caller's string stays as it was. Every & goes, wherever it
// stands: "C&hart" becomes "Chart". Fits uses this to measure what is drawn, and the test of Qt's
// own buttons to compare words whatever mnemonic the button carries.
QString Stripped(QString text) {
    return text.remove(QLatin1Char('&'));
}

// Whether a control shows the whole of its text.
bool Fits(const QWidget& widget, QString* why) {
    // The widget's own font is measured, so a control with a larger or bolder font is judged by
    // what it really draws.
    const QFontMetrics metrics(widget.font());
    int needed = 0;
    int room = 0;
    if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
        // These labels have no single line of text to compare with the width, so they count as
        // fitting and leave `why` untouched.
        if (label->wordWrap() || label->text().isEmpty() || !label->pixmap().isNull()) return true;
        // A label with a buddy shows its & as an underline.
        const QString text = label->buddy() ? Stripped(label->text()) : label->text();
        // No word wrap flag is passed, so the text breaks only at its own line ends and the width
        // is that of its widest line.
        needed = metrics.boundingRect(QRect(), label->alignment(), text).width();
        room = label->contentsRect().width();
    } else if (const auto* box = qobject_cast<const QCheckBox*>(&widget)) {
        // This branch must come before the one for QAbstractButton, which QCheckBox derives from.
        // The size hint counts the check indicator and its gap as well as the text; the button
        // branch would measure the text alone.
        needed = box->sizeHint().width();
        room = box->width();
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(&widget)) {
        if (button->text().isEmpty()) return true;
        // The style's margins at each side of the text.
        constexpr int kMargins = 8;
        // A caption 60 px wide needs 68 px here, so a button of 68 px passes and one of 67 px
        // fails.
        needed = metrics.horizontalAdvance(Stripped(button->text())) + kMargins;
        room = button->width();
    } else {
        // Other kinds of widget are not measured, so an empty result from CutTexts speaks only for
        // labels, check boxes and buttons.
        return true;
    }
    *why = QStringLiteral("%1 \"%2\": needs %3 px, has %4")
               .arg(widget.objectName(), widget.property("text").toString())
               .arg(needed)
               .arg(room);
    // `why` has been filled in even when the text fits; it is meant to be read only after a false
    // result.
    return needed <= room;
}

// Gathers one line for each text that does not fit instead of stopping at the first, so a single
// failure shows them all. isVisibleTo() asks whether a widget would show if the root did, so
// controls hidden on purpose are left out.
QStringList CutTexts(const QWidget& root) {
    QStringList cut;
    for (const QWidget* widget : root.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&root)) continue;
        QString why;
        if (!Fits(*widget, &why)) cut << why;
    }
    return cut;
}

} // namespace

// Tests the language on three levels: the functions that pick one from locale, file and arguments;
// the menu that changes it while the window is open; and the texts that result. Tests of the
// window go through OpenInLanguage, then change language with Choose, while the others need no
// window. QtTest runs init and cleanup around every data row, so each row starts with new
// translations. The _data functions run before init and so hold plain values only.
class LanguageTest : public QObject, private TWindowFixture {
    Q_OBJECT

    std::unique_ptr<TTranslations> Translations;
    // Only the path is set in init. The file comes into being when languageOfAStart writes it or a
    // choice is made in the menu.
    QString ChoiceFile;

    // The language is applied before the window opens, as at a real start, and the menu comes last
    // because it is built on the open window. The events are then run, so tests see the captions
    // settled.
    void OpenInLanguage(TLanguage language) {
        Translations->Apply(language);
        OpenWindow();
        new TLanguageMenu(Window(), *Translations, ChoiceFile.toStdString());
        QCoreApplication::processEvents();
    }

    // Takes the object name of a menu entry, such as "English1", and triggers its action. The
    // check mark, the choice file and the captions are thus all exercised by the same path a user
    // takes.
    void Choose(const char* entry) {
        Control<QAction>(Window(), entry)->trigger();
        // The widgets hear of a new translation through posted events.
        QCoreApplication::processEvents();
    }

  private slots:
    void init() {
        Prepare();
        Translations = std::make_unique<TTranslations>();
        ChoiceFile = Settings->Folder() + QStringLiteral("/MorlanVestri.lang");
    }
    // Runs after a failed test too. The window closes first, while the translations it was opened
    // with still exist. Italian is then put back because the default QLocale belongs to the whole
    // process and would otherwise carry English into the next test.
    void cleanup() {
        CloseWindow();
        Translations->Apply(TLanguage::Italian);
        Translations.reset();
        TearDown();
    }

    void languageOfTheLocale_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<bool>("italian");
        QTest::newRow("Italian") << "it_IT" << true;
        QTest::newRow("Swiss Italian") << "it_CH" << true;
        // Italian goes by language and not by region, so it_CH counts as well as it_IT. The "C"
        // locale, which names no language, also gives Italian; the other languages listed are
        // expected not to.
        QTest::newRow("C") << "C" << true;
        QTest::newRow("English") << "en_US" << false;
        QTest::newRow("British") << "en_GB" << false;
        QTest::newRow("German") << "de_DE" << false;
        QTest::newRow("French") << "fr_FR" << false;
    }
    void languageOfTheLocale() {
        QFETCH(QString, locale);
        QFETCH(bool, italian);
        QCOMPARE(LanguageOfLocale(QLocale(locale)) == TLanguage::Italian, italian);
    }

    // The command line for one start, else the menu's choice, else the locale;
    // a damaged choice file falls back to the locale.
    void languageOfAStart_data() {
        QTest::addColumn<QString>("commandLine");
        QTest::addColumn<QByteArray>("choice");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("expected");
        // A null QByteArray means that no choice file is written, which is not the same as an
        // empty file.
        QTest::newRow("locale alone") << "" << QByteArray() << "en_US"
                                      << "en";
        QTest::newRow("choice over locale") << "" << QByteArray("it\n") << "en_US"
                                            << "it";
        QTest::newRow("choice without line end") << "" << QByteArray("en") << "it_IT"
                                                 << "en";
        QTest::newRow("command line over choice") << "it" << QByteArray("en\n") << "en_US"
                                                  << "it";
        // The locale is Italian here and German in the next row, so the two fallbacks must end
        // differently, "it" and "en". A fixed default would fail one of them.
        QTest::newRow("unknown choice") << "" << QByteArray("de\n") << "it_IT"
                                        << "it";
        QTest::newRow("garbage choice") << "" << QByteArray("\x01\xff garbage") << "de_DE"
                                        << "en";
    }
    void languageOfAStart() {
        QFETCH(QString, commandLine);
        QFETCH(QByteArray, choice);
        QFETCH(QString, locale);
        QFETCH(QString, expected);
        // The QFile lives only in this block: its destructor closes the file, so the bytes are on
        // disk before StartLanguage reads them.
        if (!choice.isNull()) {
            QFile file(ChoiceFile);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(choice);
        }
        // An empty cell stands for a start without --lang and becomes nullopt, which lets the file
        // or the locale decide.
        const auto fromCommandLine =
            commandLine.isEmpty() ? std::nullopt : LanguageOfCode(commandLine.toStdString());
        const TLanguage language =
            StartLanguage(fromCommandLine, ChoiceFile.toStdString(), QLocale(locale));
        QCOMPARE(QString::fromLatin1(CodeOf(language).data(), CodeOf(language).size()), expected);
    }

    void languageArguments_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expected"); // "" for none, "bad" for refused
        QTest::newRow("none") << QStringList{"terzine"} << "";
        QTest::newRow("English") << QStringList{"terzine", "--lang", "en"} << "en";
        // The option must be found behind other options and their values, not just in first place.
        QTest::newRow("Italian after others")
            << QStringList{"terzine", "--restore", "x", "--lang", "it"} << "it";
        QTest::newRow("unknown") << QStringList{"terzine", "--lang", "de"} << "bad";
        QTest::newRow("missing") << QStringList{"terzine", "--lang"} << "bad";
    }
    void languageArguments() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, expected);
        // `bytes` owns the characters that `argv` points to, so it is filled first and must
        // outlive the call. No null pointer closes the array; the count alone marks its end.
        std::vector<QByteArray> bytes;
        std::vector<const char*> argv;
        for (const QString& argument : arguments)
            bytes.push_back(argument.toUtf8());
        for (const QByteArray& argument : bytes)
            argv.push_back(argument.constData());
        bool bad = false;
        const auto language = LanguageOfArguments(static_cast<int>(argv.size()), argv.data(), bad);
        QCOMPARE(bad, expected == QStringLiteral("bad"));
        const QString code = language ? QString::fromLatin1(CodeOf(*language).data()) : QString();
        // A refused argument must set `bad` and also yield no language. A null QString equals "",
        // so the "none" row passes with an empty code.
        QCOMPARE(code, expected == QStringLiteral("bad") ? QString() : expected);
    }

    // Every caption of the window changes with the language, but for the few
    // that read the same in both; none is left in the other language.
    void everyCaptionIsTranslated() {
        OpenInLanguage(TLanguage::Italian);
        const QMap<QString, QString> italian = ShownCaptions(Window());
        // Guards the loop below, which would pass without checking anything if no captions were
        // found.
        QVERIFY(italian.size() > 40);
        Choose("English1");
        const QMap<QString, QString> english = ShownCaptions(Window());
        // The same controls must show a caption in both languages. QMap keeps its keys sorted, so
        // the two lists can be compared directly.
        QCOMPARE(english.keys(), italian.keys());
        const QStringList italianTexts = italian.values();
        for (const QString& name : english.keys()) {
            const QString text = english[name];
            if (ReadsTheSameInBoth(text)) continue;
            QVERIFY2(text != italian[name], qPrintable(name + QStringLiteral(" stays ") + text));
            // Stricter than the check before it: a caption that did change still fails if its new
            // text is the Italian one of some other control.
            QVERIFY2(!italianTexts.contains(text),
                     qPrintable(name + QStringLiteral(" shows Italian ") + text));
        }
        Choose("Italiano1");
        // Going there and back must restore every caption exactly, including those the loop
        // skipped.
        QCOMPARE(ShownCaptions(Window()), italian);
    }

    // A few captions, read as a person reads them, with what a screen reader
    // says of the controls that show no text.
    void captionsInEachLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("expected");
        const struct {
            const char* Name;
            const char* Property;
            const char* Italian;
            const char* English;
        } rows[] = {
            {"Label13", "text", "Inserimento permanenza", "Spin entry"},
            {"cmdAnnulla", "text", "Annulla", "Undo"},
            {"chkFerma", "text", "Ferma simulazione al momento dell'attacco",
             "Pause the run when an attack starts"},
            {"Label21", "text", "Livello di rischio", "Risk level"},
            {"Label47", "text", "Max puntata tappero", "Stake cap"},
            {"Label16", "text", "Boules", "Spins"},
            {"lblCassa", "accessibleName", "Cassa: 0", "Balance: 0"},
            {"lblT4", "accessibleName", "Terzina 4", "Street 4"},
            {"SpeedButton2", "accessibleName", "1 rosso", "1 red"},
            {"cmdSW", "accessibleName", "Conferma Stopwin", "Confirm stop win"},
            {"udBase", "accessibleName", "Puntata base", "Base stake"},
            {"Label21", "toolTip", "Più il livello di rischio", "The higher the risk level"},
            {"Azzera1", "text", "Azzera", "Reset"},
            {"Lingua1", "title", "Lingua", "Language"},
            {"Grafico1", "text", "&Grafico", "C&hart"},
            {"Confronto1", "text", "&Confronto", "&Compare"},
        };
        // Each entry yields two data rows, one per language. The property is part of the row's
        // name because Label21 appears twice, as "it Label21 text" and "it Label21 toolTip".
        // QtTest reads the char pointers as UTF-8, which keeps "Più" intact.
        for (const auto& row : rows) {
            QTest::addRow("it %s %s", row.Name, row.Property)
                << "it" << row.Name << row.Property << row.Italian;
            QTest::addRow("en %s %s", row.Name, row.Property)
                << "en" << row.Name << row.Property << row.English;
        }
    }
    void captionsInEachLanguage() {
        QFETCH(QString, language);
        QFETCH(QString, name);
        QFETCH(QString, property);
        QFETCH(QString, expected);
        OpenInLanguage(*LanguageOfCode(language.toStdString()));
        // Looked up as a plain QObject because the names cover widgets, menus and actions alike.
        QObject* object = Window().findChild<QObject*>(name);
        QVERIFY(object);
        // Only the beginning is compared, so the tool tips can be listed by their first words. A
        // property that does not exist reads as an empty string and fails, since every expected
        // text has characters.
        QVERIFY2(object->property(property.toLatin1()).toString().startsWith(expected),
                 qPrintable(object->property(property.toLatin1()).toString()));
    }

    // The entry stands before "About", "Exit" stays last; a choice takes
    // effect at once and is kept for the next starts, the settings file
    // untouched.
    void theMenuChoosesAndKeepsTheLanguage() {
        OpenInLanguage(TLanguage::Italian);
        // Taken once the window is open, so the comparison at the end covers just the two menu
        // choices.
        const QByteArray settings = Settings->Read();
        auto* menu = Control<QMenu>(Window(), "Importbubles1");
        const QList<QAction*> entries = menu->actions();
        const qsizetype about = entries.indexOf(Control<QAction>(Window(), "Info1"));
        // A submenu appears among the entries as its menuAction(). value() returns null for an
        // index out of range, so a missing or first "Info1" fails the comparison without reading
        // outside the list.
        QCOMPARE(entries.value(about - 1), Control<QMenu>(Window(), "Lingua1")->menuAction());
        QCOMPARE(entries.last(), Control<QAction>(Window(), "Exit1"));
        QVERIFY(Control<QAction>(Window(), "Italiano1")->isChecked());

        Choose("English1");
        QCOMPARE(Control<QPushButton>(Window(), "cmdAnnulla")->text(), QStringLiteral("Undo"));
        QVERIFY(Control<QAction>(Window(), "English1")->isChecked());
        QCOMPARE(ReadLanguageChoice(ChoiceFile.toStdString()), std::optional<std::string>("en"));
        // The choice moves the default QLocale too, so numbers change their grouping along with
        // the words.
        QCOMPARE(QLocale().toString(10000), QStringLiteral("10,000"));

        Choose("Italiano1");
        QCOMPARE(Control<QPushButton>(Window(), "cmdAnnulla")->text(), QStringLiteral("Annulla"));
        // The second choice must replace the first in the file, not add to it.
        QCOMPARE(ReadLanguageChoice(ChoiceFile.toStdString()), std::optional<std::string>("it"));
        QCOMPARE(QLocale().toString(10000), QStringLiteral("10.000"));
        QCOMPARE(Settings->Read(), settings);
    }

    // Qt's own buttons and dialogs speak the window's language; the window's
    // own question keeps its captions.
    void qtsOwnTextsFollowTheLanguage_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("cancel");
        QTest::newRow("it") << "it"
                            << "Annulla";
        QTest::newRow("en") << "en"
                            << "Cancel";
    }
    void qtsOwnTextsFollowTheLanguage() {
        QFETCH(QString, language);
        QFETCH(QString, cancel);
        // Applied before the button box is built, so that its standard button is created under the
        // language being tested.
        Translations->Apply(*LanguageOfCode(language.toStdString()));
        QDialogButtonBox buttons(QDialogButtonBox::Cancel);
        QCOMPARE(Stripped(buttons.button(QDialogButtonBox::Cancel)->text()), cancel);
    }

    // Under Italian, with Qt's Italian loaded, the question keeps the
    // captions the window gives it; in English it reads the same.
    void theOverwriteQuestionKeepsItsCaptions_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::newRow("it") << "it"
                            << "File già presente. Vuoi sostituire?";
        QTest::newRow("en") << "en"
                            << "The file already exists. Replace it?";
    }
    void theOverwriteQuestionKeepsItsCaptions() {
        QFETCH(QString, language);
        QFETCH(QString, text);
        OpenInLanguage(*LanguageOfCode(language.toStdString()));
        const QString path = Settings->Folder() + QStringLiteral("/existing.txt");
        QFile existing(path);
        // An empty file is enough: it only has to exist for the question about replacing it to
        // come up.
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.close();
        // Both answers are lined up before the action is triggered, because the test reads the
        // boxes seen as soon as trigger() returns.
        Answerer->ThenChooseFile(path);
        Answerer->ThenPress(QMessageBox::No);
        Control<QAction>(Window(), "SaveBubles1")->trigger();
        // Checked before the first element is taken. Answering No must also bring up no second
        // box.
        QCOMPARE(Answerer->Boxes().size(), 1);
        const TModalSeen question = Answerer->Boxes()[0];
        // The title and the buttons are expected in English in both rows; only the question itself
        // changes with the language.
        QCOMPARE(question.Title, QStringLiteral("Warning"));
        QCOMPARE(question.Text, text);
        QCOMPARE(question.Buttons, QStringList({QStringLiteral("&Yes"), QStringLiteral("&No")}));
    }

    // The side windows open in the language, and follow a change at once.
    void theSideWindowsFollowTheLanguage() {
        OpenInLanguage(TLanguage::English);
        TfrmGrafico& grafico = Window().SideWindows().ShowGrafico();
        QCOMPARE(grafico.windowTitle(), QStringLiteral("Chart"));
        QCOMPARE(Control<QPushButton>(grafico, "cmdSalvaImmagine")->text(),
                 QStringLiteral("Save image"));
        // The chart window stays open and the same reference is read again, so its captions must
        // change in place.
        Choose("Italiano1");
        QCOMPARE(grafico.windowTitle(), QStringLiteral("Grafico"));
        QCOMPARE(Control<QPushButton>(grafico, "cmdSalvaImmagine")->text(),
                 QStringLiteral("Salva immagine"));
    }

    // No text is cut off, in either language, on any window.
    void everyTextFits_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("window");
        // Two languages by four windows give eight rows, named like "en studio".
        for (const char* language : {"it", "en"})
            for (const char* window : {"main", "grafico", "studio", "confronto"})
                QTest::addRow("%s %s", language, window) << language << window;
    }
    void everyTextFits() {
        QFETCH(QString, language);
        QFETCH(QString, window);
        OpenInLanguage(*LanguageOfCode(language.toStdString()));
        // "main" matches none of the conditions below and keeps this default. The side windows are
        // opened from the main one, so it is always opened first.
        QWidget* shown = &Window();
        if (window == QStringLiteral("grafico")) shown = &Window().SideWindows().ShowGrafico();
        if (window == QStringLiteral("studio")) shown = &Window().SideWindows().ShowStudio();
        if (window == QStringLiteral("confronto")) shown = &Window().SideWindows().ShowConfronto();
        // Widths are measured only once the window is on screen, when its layout has given the
        // controls their sizes.
        QVERIFY(QTest::qWaitForWindowExposed(shown));
        const QStringList cut = CutTexts(*shown);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
    }
};

// The macro creates the QApplication before the test object, so init can build translations and
// the tests can open widgets.
QTEST_MAIN(LanguageTest)
#include "LanguageTest.moc"
