/*
 * Builds the set of words for a report page in whatever language the application shows at the
 * moment of the call. A constant table pairs each caption's identifier with its Italian source
 * text, and WindowHtmlCaptions walks it from top to bottom, looks each text up among the installed
 * translations and stores the result under its identifier. One caption also carries a percentage,
 * which is formatted for the language code that an earlier row of the same walk has already
 * stored, so the order of the rows matters. Nothing is kept between calls.
 */
#include "ui/HtmlCaptions.h"

#include "core/Wheel.h"
#include "report/StudyFigures.h"

#include <QCoreApplication>
#include <QLocale>

namespace terzine {
namespace {

// One row of the table: which caption it fills and the text to look up for it. The rows can be
// compile-time constants because they hold only the untranslated literal; the lookup has to wait
// until a translation is installed at run time.
struct TCaptionText {
    // The slot of the result that the row fills, so a row's place in the table doesn't decide
    // where its text goes.
    THtmlCaption Caption;
    // The Italian literal, which is both the key of the lookup and the text shown when no
    // translation is found. Changing its wording therefore detaches it from the translations made
    // for the old wording.
    const char* Source;
};

// The page's words as the window writes them; "Language" is the page's
// language code.
constexpr TCaptionText kCaptions[] = {
    {THtmlCaption::Language, QT_TRANSLATE_NOOP("HtmlCaptions", "it")},
    {THtmlCaption::StudyTitle, QT_TRANSLATE_NOOP("HtmlCaptions", "Studio")},
    {THtmlCaption::SweepTitle, QT_TRANSLATE_NOOP("HtmlCaptions", "Confronto di impostazioni")},
    {THtmlCaption::RunTitle, QT_TRANSLATE_NOOP("HtmlCaptions", "Partita singola")},
    {THtmlCaption::ExactTitle, QT_TRANSLATE_NOOP("HtmlCaptions", "Valori esatti")},
    {THtmlCaption::Partial,
     QT_TRANSLATE_NOOP("HtmlCaptions",
                       "PARZIALE: interrotto; i valori coprono solo le partite giocate")},
    {THtmlCaption::Manifest, QT_TRANSLATE_NOOP("HtmlCaptions", "Come è stata fatta")},
    {THtmlCaption::Program, QT_TRANSLATE_NOOP("HtmlCaptions", "Programma")},
    {THtmlCaption::CommandLine, QT_TRANSLATE_NOOP("HtmlCaptions", "Riga di comando")},
    {THtmlCaption::Seed, QT_TRANSLATE_NOOP("HtmlCaptions", "Seme")},
    {THtmlCaption::Generator, QT_TRANSLATE_NOOP("HtmlCaptions", "Generatore")},
    {THtmlCaption::Settings, QT_TRANSLATE_NOOP("HtmlCaptions", "Impostazioni")},
    {THtmlCaption::Method, QT_TRANSLATE_NOOP("HtmlCaptions", "Metodo")},
    {THtmlCaption::MaxSpins, QT_TRANSLATE_NOOP("HtmlCaptions", "Boules massime per partita")},
    {THtmlCaption::Games, QT_TRANSLATE_NOOP("HtmlCaptions", "Partite")},
    {THtmlCaption::Shard, QT_TRANSLATE_NOOP("HtmlCaptions", "Parte")},
    {THtmlCaption::Shards, QT_TRANSLATE_NOOP("HtmlCaptions", "Parti")},
    {THtmlCaption::Grid, QT_TRANSLATE_NOOP("HtmlCaptions", "Griglia")},
    {THtmlCaption::Spins, QT_TRANSLATE_NOOP("HtmlCaptions", "Boules")},
    {THtmlCaption::SpinFile, QT_TRANSLATE_NOOP("HtmlCaptions", "File di boules")},
    {THtmlCaption::IgnoreStops, QT_TRANSLATE_NOOP("HtmlCaptions", "Stop ignorati")},
    {THtmlCaption::Game, QT_TRANSLATE_NOOP("HtmlCaptions", "Partita")},
    {THtmlCaption::Timing, QT_TRANSLATE_NOOP("HtmlCaptions", "Tempi")},
    {THtmlCaption::TimingNote,
     QT_TRANSLATE_NOOP("HtmlCaptions",
                       "L'unica parte di questa pagina che dipende dalla macchina.")},
    {THtmlCaption::Elapsed, QT_TRANSLATE_NOOP("HtmlCaptions", "Secondi trascorsi")},
    {THtmlCaption::Threads, QT_TRANSLATE_NOOP("HtmlCaptions", "Thread")},
    {THtmlCaption::SpinsPerSecond, QT_TRANSLATE_NOOP("HtmlCaptions", "Boules al secondo")},
    {THtmlCaption::Headline, QT_TRANSLATE_NOOP("HtmlCaptions", "In sintesi")},
    {THtmlCaption::End, QT_TRANSLATE_NOOP("HtmlCaptions", "Fine")},
    {THtmlCaption::Share, QT_TRANSLATE_NOOP("HtmlCaptions", "Quota")},
    {THtmlCaption::Estimate, QT_TRANSLATE_NOOP("HtmlCaptions", "Stima")},
    {THtmlCaption::Interval, QT_TRANSLATE_NOOP("HtmlCaptions", "Intervallo al 95%")},
    {THtmlCaption::Exact, QT_TRANSLATE_NOOP("HtmlCaptions", "Esatto")},
    {THtmlCaption::ExactNone, QT_TRANSLATE_NOOP("HtmlCaptions", "Nessun valore esatto")},
    {THtmlCaption::Won, QT_TRANSLATE_NOOP("HtmlCaptions", "Vinte")},
    {THtmlCaption::Lost, QT_TRANSLATE_NOOP("HtmlCaptions", "Perse")},
    {THtmlCaption::WonAndLost, QT_TRANSLATE_NOOP("HtmlCaptions", "Vinte e perse")},
    {THtmlCaption::Unfinished, QT_TRANSLATE_NOOP("HtmlCaptions", "Non finite")},
    {THtmlCaption::MeanNet, QT_TRANSLATE_NOOP("HtmlCaptions", "Saldo netto medio per partita")},
    {THtmlCaption::Cost, QT_TRANSLATE_NOOP("HtmlCaptions", "Costo sul puntato")},
    {THtmlCaption::WheelEdge, QT_TRANSLATE_NOOP("HtmlCaptions", "Vantaggio del banco")},
    {THtmlCaption::Histograms, QT_TRANSLATE_NOOP("HtmlCaptions", "Istogrammi")},
    {THtmlCaption::FinalBalance, QT_TRANSLATE_NOOP("HtmlCaptions", "Saldo finale")},
    {THtmlCaption::LowestBalance, QT_TRANSLATE_NOOP("HtmlCaptions", "Saldo minimo")},
    {THtmlCaption::WonSpins,
     QT_TRANSLATE_NOOP("HtmlCaptions", "Boules fino alla fine delle vinte")},
    {THtmlCaption::LostSpins,
     QT_TRANSLATE_NOOP("HtmlCaptions", "Boules fino alla fine delle perse")},
    {THtmlCaption::HighestStake, QT_TRANSLATE_NOOP("HtmlCaptions", "Puntata più alta")},
    {THtmlCaption::GameCount, QT_TRANSLATE_NOOP("HtmlCaptions", "partite")},
    {THtmlCaption::Paths, QT_TRANSLATE_NOOP("HtmlCaptions", "Saldo delle prime partite")},
    {THtmlCaption::PathsNote,
     QT_TRANSLATE_NOOP("HtmlCaptions", "Ogni partita rigiocata dal proprio flusso; verde: vinta, "
                                       "rosso: persa, grigio: non finita.")},
    {THtmlCaption::Balance, QT_TRANSLATE_NOOP("HtmlCaptions", "Cassa")},
    {THtmlCaption::Spin, QT_TRANSLATE_NOOP("HtmlCaptions", "Boule")},
    {THtmlCaption::Stake, QT_TRANSLATE_NOOP("HtmlCaptions", "Puntata")},
    {THtmlCaption::StopWin, QT_TRANSLATE_NOOP("HtmlCaptions", "Stop Win")},
    {THtmlCaption::StopLoss, QT_TRANSLATE_NOOP("HtmlCaptions", "Stop Loss")},
    {THtmlCaption::Charts, QT_TRANSLATE_NOOP("HtmlCaptions", "Grafici")},
    {THtmlCaption::Table, QT_TRANSLATE_NOOP("HtmlCaptions", "Tutte le celle")},
    {THtmlCaption::Cell, QT_TRANSLATE_NOOP("HtmlCaptions", "Cella")},
    {THtmlCaption::WonPercent, QT_TRANSLATE_NOOP("HtmlCaptions", "Vinte %")},
    {THtmlCaption::LostPercent, QT_TRANSLATE_NOOP("HtmlCaptions", "Perse %")},
    {THtmlCaption::CostPercent, QT_TRANSLATE_NOOP("HtmlCaptions", "Costo %")},
    {THtmlCaption::LowestP5, QT_TRANSLATE_NOOP("HtmlCaptions", "5° percentile del saldo minimo")},
    {THtmlCaption::MeanSpins, QT_TRANSLATE_NOOP("HtmlCaptions", "Boules medie")},
    {THtmlCaption::CostExcludes,
     QT_TRANSLATE_NOOP("HtmlCaptions", "L'intervallo del costo esclude il %1 del banco")},
    {THtmlCaption::Yes, QT_TRANSLATE_NOOP("HtmlCaptions", "sì")},
    {THtmlCaption::No, QT_TRANSLATE_NOOP("HtmlCaptions", "no")},
    {THtmlCaption::Figures, QT_TRANSLATE_NOOP("HtmlCaptions", "Valori")},
    {THtmlCaption::Probability, QT_TRANSLATE_NOOP("HtmlCaptions", "Probabilità")},
    {THtmlCaption::Distribution,
     QT_TRANSLATE_NOOP("HtmlCaptions", "Distribuzione esatta del saldo finale")},
    {THtmlCaption::ExactOnlyNote,
     QT_TRANSLATE_NOOP("HtmlCaptions", "Nessuna partita giocata: questi sono i valori esatti del "
                                       "metodo automatico, senza stime né intervalli.")},
    {THtmlCaption::ExactPartial,
     QT_TRANSLATE_NOOP("HtmlCaptions",
                       "PARZIALE: interrotto; le celle non risolte non hanno valori")},
    {THtmlCaption::ExactOutside,
     QT_TRANSLATE_NOOP("HtmlCaptions", "Valore esatto fuori dall'intervallo al 95% della stima")},
};
// A caption added to the enumeration without a row here stops the build. The check compares
// numbers of rows, not identifiers, so each caption must have a row of its own and only one.
static_assert(std::size(kCaptions) == kHtmlCaptionCount, "one window caption for every caption");

// The wheel's edge in the page's language ("2,70%" in Italian), from its
// constant and with the digits the reports give it.
QString WheelCostInLanguage(const QString& language) {
    const int decimals = FigureDecimals(TFigure::WheelEdge, TFigureOutput::Report);
    // Fixed notation keeps the trailing zeros, and the locale picks the decimal sign: with two
    // decimals, 2.7 becomes "2,70" for "it" and "2.70" for "en". The percent sign is added
    // afterwards, since the number's formatting doesn't supply it.
    return QLocale(language).toString(kWheelCostPercent, 'f', decimals) + QLatin1Char('%');
}

} // namespace

// Returns a new set on each call, so a page saved after a change of language gets the new words,
// while a set obtained earlier keeps its old ones.
THtmlCaptions WindowHtmlCaptions() {
    THtmlCaptions captions;
    for (const TCaptionText& text : kCaptions) {
        // The context given here must be the same as in the table's macros, since a translation is
        // found by context and source text together.
        QString caption = QCoreApplication::translate("HtmlCaptions", text.Source);
        // The one caption with a %1 to fill. It reads the Language entry from the set being built,
        // so the Language row must stay above this one in the table. With "it" stored there, %1
        // becomes "2,70%" and the Italian text ends in "esclude il 2,70% del banco".
        if (text.Caption == THtmlCaption::CostExcludes)
            caption = caption.arg(
                WheelCostInLanguage(QString::fromStdString(captions[THtmlCaption::Language])));
        // The conversion writes UTF-8, so accented letters such as those in "Probabilità" take
        // more than one byte each.
        captions[text.Caption] = caption.toStdString();
    }
    return captions;
}

} // namespace terzine
