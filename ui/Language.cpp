/*
 * Maps between a language, its short code and the system locale, and switches the running
 * application from one language to another. A start settles on a language in StartLanguage, from
 * the command line, the kept choice or the locale. TTranslations::Apply then swaps the two
 * translators and the default locale and announces the change through a signal.
 */
#include "ui/Language.h"

#include "settings/LanguageChoice.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>

#include <cstdio>
#include <cstring>

namespace terzine {

std::string_view CodeOf(TLanguage language) {
    return language == TLanguage::English ? kEnglishCode : kItalianCode;
}

std::optional<TLanguage> LanguageOfCode(std::string_view code) {
    if (code == kItalianCode) return TLanguage::Italian;
    if (code == kEnglishCode) return TLanguage::English;
    return std::nullopt;
}

// Only the first "--lang" counts. An absent option and a bad one both return nothing, so the
// caller tells them apart by `bad`, which is only ever set to true here and must start out false.
std::optional<TLanguage> LanguageOfArguments(int argc, const char* const* argv, bool& bad) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--lang") != 0) continue;
        if (i + 1 < argc)
            if (const auto language = LanguageOfCode(argv[i + 1])) return language;
        std::fputs("terzine: --lang takes it or en (terzine --lang en)\n", stderr);
        bad = true;
        return std::nullopt;
    }
    return std::nullopt;
}

TLanguage LanguageOfLocale(const QLocale& system) {
    const QString first = system.uiLanguages().value(0);
    // Tested before the general rule below, which would take "C" for a language other than Italian
    // and answer English.
    if (first.isEmpty() || first == QLatin1String("C") || first == QLatin1String("POSIX"))
        return TLanguage::Italian;
    // Only the language part counts: "it-CH" gives Italian, "de-DE" English.
    return QLocale(first).language() == QLocale::Italian ? TLanguage::Italian : TLanguage::English;
}

TLanguage StartLanguage(std::optional<TLanguage> commandLine, const std::string& choiceFile,
                        const QLocale& system) {
    if (commandLine) return *commandLine;
    if (const auto chosen = ReadLanguageChoice(choiceFile)) return *LanguageOfCode(*chosen);
    return LanguageOfLocale(system);
}

TTranslations::TTranslations(QObject* parent) : QObject(parent) {}

void TTranslations::Apply(TLanguage language) {
    // Numbers first: the widgets format them again when told of the new
    // translation.
    QLocale::setDefault(language == TLanguage::English
                            ? QLocale(QLocale::English, QLocale::UnitedStates)
                            : QLocale(QLocale::Italian, QLocale::Italy));
    // The same two translator objects are loaded again below, so they are taken out first; each
    // flag remembers whether its translator went in.
    if (WindowInstalled) QCoreApplication::removeTranslator(&Window);
    if (QtInstalled) QCoreApplication::removeTranslator(&Qt);
    const QString code = QString::fromLatin1(CodeOf(language).data(), CodeOf(language).size());
    // Italian is the source: the window needs no translation of its own.
    WindowInstalled =
        language != TLanguage::Italian &&
        Window.load(QStringLiteral(":/i18n/terzine_") + code + QStringLiteral(".qm")) &&
        QCoreApplication::installTranslator(&Window);
    // Qt speaks English by itself; its Italian comes with Qt's translations.
    QtInstalled = language != TLanguage::English &&
                  Qt.load(QStringLiteral("qtbase_") + code,
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
                  QCoreApplication::installTranslator(&Qt);
    // The signal comes last, so a slot already finds the new translators, locale and Current().
    // Applying the language already shown emits nothing, as with Italian on a first call.
    const bool changed = Shown != language;
    Shown = language;
    if (changed) emit Changed(language);
}

} // namespace terzine
