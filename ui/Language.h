#pragma once

#include <QObject>
#include <QTranslator>

#include <optional>
#include <string>
#include <string_view>

class QLocale;

namespace terzine {

// The window is written in Italian; English is its one translation.
enum class TLanguage { Italian, English };

std::string_view CodeOf(TLanguage language);
std::optional<TLanguage> LanguageOfCode(std::string_view code);

// --lang it|en among a start's arguments; nothing when absent. A missing or
// unknown language is reported on standard error and sets `bad`.
std::optional<TLanguage> LanguageOfArguments(int argc, const char* const* argv, bool& bad);

// The system's locale as Qt reads it (LANGUAGE, LC_ALL, LC_MESSAGES, LANG):
// Italian for Italian locales and for C and POSIX, English for any other.
TLanguage LanguageOfLocale(const QLocale& system);

// The language of a start: the command line's for this start, else the one
// chosen from the menu and kept in `choiceFile`, else the system's.
TLanguage StartLanguage(std::optional<TLanguage> commandLine, const std::string& choiceFile,
                        const QLocale& system);

// Puts the application in a language: the window's translation, Qt's own
// (standard dialogs and buttons) and the default locale that numbers follow.
// Installing a translation tells every widget, which then sets its texts
// again, so a change takes effect at once.
class TTranslations : public QObject {
    Q_OBJECT
  public:
    explicit TTranslations(QObject* parent = nullptr);

    void Apply(TLanguage language);
    TLanguage Current() const { return Shown; }

  signals:
    void Changed(TLanguage language);

  private:
    QTranslator Window;
    QTranslator Qt;
    bool WindowInstalled = false;
    bool QtInstalled = false;
    TLanguage Shown = TLanguage::Italian;
};

} // namespace terzine
