// A start's language, as the program picks it: run under each locale (and
// with --lang) that CTest sets, expecting the language CTest names in
// EXPECTED_LANGUAGE.
#include "UiTestSupport.h"

#include "settings/LanguageChoice.h"
#include "ui/Language.h"
#include "ui/LanguageMenu.h"

#include <QtTest>

using namespace terzine;
using namespace terzine::test;

namespace {

std::optional<TLanguage> CommandLine;

} // namespace

class LanguageStartTest : public QObject, private TWindowFixture {
    Q_OBJECT

  private slots:
    void init() { Prepare(); }
    void cleanup() {
        CloseWindow();
        TearDown();
    }

    void theWindowSpeaksTheExpectedLanguage() {
        const bool english = qEnvironmentVariable("EXPECTED_LANGUAGE") == QStringLiteral("en");
        TTranslations translations;
        const std::string choiceFile = LanguageChoicePath();
        translations.Apply(StartLanguage(CommandLine, choiceFile, QLocale::system()));
        OpenWindow();
        TLanguageMenu menu(Window(), translations, choiceFile);
        const struct {
            const char* Name;
            const char* Italian;
            const char* English;
        } captions[] = {
            {"cmdAnnulla", "Annulla", "Undo"},
            {"cmdImporta", "Importa", "Import"},
            {"Label13", "Inserimento permanenza", "Spin entry"},
            {"Label27", "Statistiche", "Statistics"},
        };
        for (const auto& caption : captions) {
            const QString shown =
                Window().findChild<QWidget*>(caption.Name)->property("text").toString();
            QCOMPARE(shown, QString::fromUtf8(english ? caption.English : caption.Italian));
        }
        QCOMPARE(Control<QMenu>(Window(), "Lingua1")->title(),
                 english ? QStringLiteral("Language") : QStringLiteral("Lingua"));
        QCOMPARE(QLocale().toString(10000),
                 english ? QStringLiteral("10,000") : QStringLiteral("10.000"));
        // A start never writes the choice: only the menu does.
        QVERIFY(!QFile::exists(QString::fromStdString(choiceFile)));

        // Every caption as started, against the other language's: each one
        // differs, but for the few that read the same, and none of the
        // other language's shows.
        const QMap<QString, QString> started = ShownCaptions(Window());
        translations.Apply(english ? TLanguage::Italian : TLanguage::English);
        QCoreApplication::processEvents();
        const QMap<QString, QString> other = ShownCaptions(Window());
        QCOMPARE(started.keys(), other.keys());
        const QStringList otherTexts = other.values();
        for (const QString& name : started.keys()) {
            const QString& text = started[name];
            if (ReadsTheSameInBoth(text)) continue;
            QVERIFY2(text != other[name] && !otherTexts.contains(text),
                     qPrintable(name + QLatin1Char(' ') + text));
        }
        translations.Apply(TLanguage::Italian);
    }
};

int main(int argc, char** argv) {
    bool bad = false;
    CommandLine = LanguageOfArguments(argc, argv, bad);
    if (bad) return 2;
    // QtTest reads the rest of the arguments.
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--lang") == 0) {
            ++i;
            continue;
        }
        rest.push_back(argv[i]);
    }
    int restCount = static_cast<int>(rest.size());
    QApplication app(restCount, rest.data());
    LanguageStartTest test;
    return QTest::qExec(&test, restCount, rest.data());
}

#include "LanguageStartTest.moc"
