#include "ui/GameTexts.h"

#include "core/GameEnd.h"

#include <QCoreApplication>

#include <string_view>

namespace terzine {
namespace {

constexpr const char* kContext = "GameTexts";

// The translation tools read only this folder and only literal texts, so the
// engine's texts are spelt here once more; the checks below hold each to the
// table the engine takes it from.
// The alert when a run pauses on an attack.
[[maybe_unused]] constexpr const char* kRecoveryAlert =
    QT_TRANSLATE_NOOP("GameTexts", "Imposta i colpi di recupero");

// The window's messages at the end of a run, by TGameEnd.
constexpr const char* kEndMessages[] = {
    QT_TRANSLATE_NOOP("GameTexts", "Hai Vinto"),
    QT_TRANSLATE_NOOP("GameTexts", "Hai perso"),
    QT_TRANSLATE_NOOP("GameTexts", "Fine Estrazione"),
};
constexpr TGameEnd kEndsWithMessage[] = {TGameEnd::Won, TGameEnd::Lost, TGameEnd::FileEnd};

// The settings' captions, in kSettings' order.
constexpr const char* kSettingCaptions[] = {
    QT_TRANSLATE_NOOP("GameTexts", "Stopwin"),
    QT_TRANSLATE_NOOP("GameTexts", "Stoploss"),
    QT_TRANSLATE_NOOP("GameTexts", "Puntata base"),
    QT_TRANSLATE_NOOP("GameTexts", "Max puntata tappero"),
    QT_TRANSLATE_NOOP("GameTexts", "Livello di rischio"),
};

constexpr bool ListsMatchTheEngine() {
    for (size_t i = 0; i < std::size(kEndsWithMessage); ++i)
        if (std::string_view(kEndMessages[i]) != kItalianEndCaptions[kEndsWithMessage[i]])
            return false;
    if (std::size(kSettingCaptions) != kSettingCount) return false;
    for (size_t i = 0; i < kSettingCount; ++i)
        if (std::string_view(kSettingCaptions[i]) != kSettings[i].Caption) return false;
    return true;
}
static_assert(std::size(kEndMessages) == std::size(kEndsWithMessage));
static_assert(ListsMatchTheEngine(), "a text the engine shows is missing from the translations");

} // namespace

QString GameText(const char* text) {
    return QCoreApplication::translate(kContext, text);
}

QString CaptionOf(TSetting setting) {
    return GameText(InfoOf(setting).Caption);
}

} // namespace terzine
