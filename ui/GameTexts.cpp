#include "ui/GameTexts.h"

#include <QCoreApplication>

namespace terzine {
namespace {

constexpr const char* kContext = "GameTexts";

// Listed for the translation tools, which read only this folder: each text
// as the engine writes it.
[[maybe_unused]] constexpr const char* kEngineTexts[] = {
    QT_TRANSLATE_NOOP("GameTexts", "Imposta i colpi di recupero"),
    QT_TRANSLATE_NOOP("GameTexts", "Fine Estrazione"),
    QT_TRANSLATE_NOOP("GameTexts", "Hai Vinto"),
    QT_TRANSLATE_NOOP("GameTexts", "Hai perso"),
    QT_TRANSLATE_NOOP("GameTexts", "Stopwin"),
    QT_TRANSLATE_NOOP("GameTexts", "Stoploss"),
    QT_TRANSLATE_NOOP("GameTexts", "Puntata base"),
    QT_TRANSLATE_NOOP("GameTexts", "Max puntata tappero"),
    QT_TRANSLATE_NOOP("GameTexts", "Livello di rischio"),
};

} // namespace

QString GameText(const char* text) {
    return QCoreApplication::translate(kContext, text);
}

QString CaptionOf(TSetting setting) {
    return GameText(InfoOf(setting).Caption);
}

} // namespace terzine
