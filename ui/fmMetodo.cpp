/*
 * Builds and shows the dialog that explains the game: a read-only text above a panel with one
 * button that closes it. The constructor lays out the fixed-size window and fills the text view
 * once with what Html() returns. Html() joins translated paragraphs with a table made from two
 * constant lists, the figures of each risk level and the measures that say which field to show and
 * with how many digits. ShowModal() makes a new window for each showing, so the text is in the
 * language and number format of that moment.
 */
#include "ui/fmMetodo.h"

#include "core/Game.h"
#include "core/RunSettings.h"
#include "core/Wheel.h"
#include "ui/Controls.h"
#include "ui/WindowColours.h"
#include "ui/WindowFont.h"

#include <QLocale>
#include <QPushButton>
#include <QTextEdit>

namespace terzine {
namespace {

constexpr int kClientWidth = 1000;
constexpr int kClientHeight = 720;
// The panel takes the lowest 47 of the 720 pixels, which leaves the text 673.
constexpr int kButtonPanelHeight = 47;

// One automatic game at the default settings, per risk level, as
// `terzine-sim exact --risk R` prints it: the probabilities in percent, the
// mean spins of a won game, the mean amount staked and the mean final
// balance. MethodTest holds every figure shown to the solver, so that a
// change of the engine cannot leave them stale.
struct TRiskFigures {
    int32_t Risk;
    // Won, Lost and Unfinished add up to 100: at level 1, 18.947576 + 1.898115 + 79.154309. Net is
    // minus Staked over 37: 896.9596 / 37 = 24.2422.
    double Won, Lost, Unfinished, WonSpins, Staked, Net;
};

// The order of the rows is the order of the table's columns. The closing paragraph of Html() puts
// these numbers into words, such as one game in nine unfinished at level 2 (11.4 %) and equal
// chances from level 4 on, so new figures here mean reading that text again.
constexpr TRiskFigures kRiskFigures[] = {
    {1, 18.947576, 1.898115, 79.154309, 69191.2, 896.9596, -24.2422},
    {2, 78.932428, 9.659306, 11.408267, 39603.3, 2442.8051, -66.0218},
    {3, 89.096772, 10.894838, 0.008390, 12823.4, 2699.5705, -72.9614},
    {4, 89.104252, 10.895748, 0.0, 3979.9, 2699.7594, -72.9665},
    {5, 89.104252, 10.895748, 0.0, 1505.6, 2699.7594, -72.9665},
    {6, 89.104252, 10.895748, 0.0, 684.3, 2699.7594, -72.9665},
    {7, 89.104252, 10.895748, 0.0, 367.0, 2699.7594, -72.9665},
    {8, 89.104252, 10.895748, 0.0, 226.8, 2699.7594, -72.9665},
    {9, 89.104252, 10.895748, 0.0, 157.1, 2699.7594, -72.9665},
    {10, 89.104252, 10.895748, 0.0, 117.0, 2699.7594, -72.9665},
};

// The table's rows of figures, with the digits each shows.
struct TMeasure {
    const char* Heading;
    // A pointer to the member, so that one loop can draw each row: it says which field to take,
    // and the column supplies the object.
    double TRiskFigures::*Value;
    int Decimals;
};

constexpr TMeasure kMeasures[] = {
    {QT_TRANSLATE_NOOP("terzine::TfrmMetodo", "Vinte %"), &TRiskFigures::Won, 3},
    {QT_TRANSLATE_NOOP("terzine::TfrmMetodo", "Perse %"), &TRiskFigures::Lost, 3},
    {QT_TRANSLATE_NOOP("terzine::TfrmMetodo", "Non finite %"), &TRiskFigures::Unfinished, 3},
    {QT_TRANSLATE_NOOP("terzine::TfrmMetodo", "Boule se vinta"), &TRiskFigures::WonSpins, 0},
    {QT_TRANSLATE_NOOP("terzine::TfrmMetodo", "Puntato"), &TRiskFigures::Staked, 1},
    {QT_TRANSLATE_NOOP("terzine::TfrmMetodo", "Netto medio"), &TRiskFigures::Net, 2},
};

// Both texts are escaped, so an ampersand in a translation shows as itself. Passing them to one
// arg() call fills both places in a single pass, and a percent sign in the heading is not taken
// for a place.
QString Paragraph(const QString& heading, const QString& text) {
    return QStringLiteral("<p><b>%1</b> %2</p>").arg(heading.toHtmlEscaped(), text.toHtmlEscaped());
}

// The first place appears twice in the pattern, for the opening and the closing tag, so one
// argument fills both; th makes a heading cell of the risk levels.
QString Cell(const QString& text, const char* tag = "td") {
    return QStringLiteral("<%1 align=\"right\">%2</%1>")
        .arg(QLatin1String(tag), text.toHtmlEscaped());
}

QString Heading(const QString& text) {
    return QStringLiteral("<th align=\"left\">%1</th>").arg(text.toHtmlEscaped());
}

QString Figure(double value, int decimals) {
    return QLocale().toString(value, 'f', decimals);
}

} // namespace

TfrmMetodo::TfrmMetodo(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmMetodo"));
    // As the information window: "Chiudi" is the way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(tr("Come si gioca"));
    // The children are placed by hand and there is no layout to move them, so the size must stay
    // fixed.
    setFixedSize(kClientWidth, kClientHeight);
    setFont(WindowFont(14, false));

    txtMetodo = new QTextEdit(this);
    txtMetodo->setObjectName(QStringLiteral("txtMetodo"));
    txtMetodo->setGeometry(0, 0, kClientWidth, kClientHeight - kButtonPanelHeight);
    txtMetodo->setReadOnly(true);
    txtMetodo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The text fits; a larger desktop font can still be scrolled.
    txtMetodo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A click does not take the focus from the button, but Tab reaches the text, so that it can be
    // read and scrolled by keyboard.
    txtMetodo->setFocusPolicy(Qt::TabFocus);
    // Comes after setReadOnly, which sets these flags itself and would leave out selection by
    // keyboard.
    txtMetodo->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    txtMetodo->setAccessibleName(tr("Come si gioca"));
    QPalette colours = txtMetodo->palette();
    colours.setColor(QPalette::Base, kScrollBarColour);
    txtMetodo->setPalette(colours);
    txtMetodo->setHtml(Html());

    auto* panel = new TPanel(TPanel::TBevel::Raised, this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setGeometry(0, kClientHeight - kButtonPanelHeight, kClientWidth, kButtonPanelHeight);

    cmdClose = new QPushButton(tr("Chiudi"), panel);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // Centred: (1000 - 75) / 2 gives 462, rounded down.
    cmdClose->setGeometry((kClientWidth - 75) / 2, 8, 75, 33);
    cmdClose->setDefault(true);
    cmdClose->setFocus();
    connect(cmdClose, &QPushButton::clicked, this, &TfrmMetodo::accept);
}

// exec() runs its own event loop and returns once the window is closed; the window then goes with
// the end of the method, and its children with it.
void TfrmMetodo::ShowModal() {
    TfrmMetodo window;
    window.exec();
}

QString TfrmMetodo::Html() {
    // The default settings are quoted in the text and are the ones the table's figures stand for.
    // The text follows a change of the defaults by itself, while the figures need working out
    // again.
    const TRunSettings defaults;
    const QString spins = QLocale().toString(static_cast<qulonglong>(kFiguresMaxSpins));
    QString html;
    html += Paragraph(
        tr("Le terzine."),
        tr("Sono le dodici file di tre numeri: 1-3, 4-6, …, 34-36; lo zero non è in nessuna. "
           "Ogni attacco mette la stessa puntata su nove terzine, quelle in rosso in «Terzine da "
           "Giocare»: costa 9 puntate; se il numero è in una di esse ne rende 12 (la puntata più "
           "11 a 1), cioè 3 in più; se è in una delle altre tre, o è lo zero, le 9 puntate sono "
           "perse."));
    html += Paragraph(
        tr("Quando attacca il metodo automatico."),
        tr("Con Start, Random o un file importato, dopo ogni boule il metodo sceglie a caso le "
           "nove terzine della boule seguente; le prime due boule di una partita non si giocano. "
           "Le boule si contano in cicli di 15: in ogni ciclo si contano quelle uscite fuori dalle "
           "nove terzine (lo zero compreso), giocate o no. Quando il conto arriva alla soglia del "
           "livello di rischio si attaccano tutte le boule rimaste del ciclo; alla fine del ciclo "
           "l'attacco cessa e il conto riparte da 0. La soglia è 10 meno il livello: 9 al livello "
           "1, 5 al livello 5 (quello iniziale), 1 al livello 9; al livello 10 si attacca ogni "
           "boule. Con «Ferma simulazione al momento dell'attacco», spuntato all'avvio, la "
           "simulazione si ferma prima di ogni boule attaccata."));
    html += Paragraph(
        tr("Come si muove la puntata."),
        tr("Si parte dalla puntata base. Finché dopo un colpo la cassa è sotto zero, un colpo "
           "vinto alza la puntata di 2 e uno perso la abbassa di 1, non sotto 1; una vincita non "
           "la porta mai oltre «Max puntata tappero». La puntata resta quella da un attacco "
           "all'altro e torna alla puntata base appena la cassa è sopra zero."));
    html += Paragraph(
        tr("Il metodo manuale e il recupero."),
        tr("Nel pannello Manuale i numeri si inseriscono con la tastiera o con il riquadro ed "
           "Enter. Il programma ricorda le terzine delle ultime dodici boule inserite; quando vi "
           "trova nove terzine diverse, la boule seguente si gioca su nove di esse alla puntata "
           "base. Lo zero conta come un colpo vinto che non paga. Un colpo perso apre il recupero: "
           "da lì ogni colpo vinto (anche lo zero) alza la puntata di 2 e ogni colpo perso la "
           "abbassa di 1. Il recupero finisce quando, da quando è cominciato, si è vinto più di "
           "quanto si è perso, o quando la puntata supera «Max puntata tappero»; l'attacco "
           "seguente torna "
           "alla puntata base. Con «Ferma simulazione al momento dell'attacco» ogni colpo perso "
           "avvisa «Imposta i colpi di recupero»."));
    html += Paragraph(
        tr("Gli stop."),
        tr("Dopo ogni boule, se la cassa arriva allo Stopwin compare «Hai Vinto», se scende fino "
           "a meno lo Stoploss compare «Hai perso», e la simulazione si ferma. Un valore nuovo "
           "conta dopo Invio o il tasto accanto al suo riquadro; «Azzera» (Ctrl+N) comincia una "
           "partita nuova."));
    html += Paragraph(
        tr("Le statistiche."),
        tr("Boules: le boule della partita, giocate o no. Cassa: il saldo in unità, da 0. "
           "Max Cassa: la cassa più alta raggiunta. Max Scoperto: la più bassa. Max Puntata: la "
           "puntata più alta per terzina. Colpi giocati: le boule attaccate, contate appena "
           "l'attacco è annunciato."));
    // Chained arg() calls fill the lowest numbered place left, so the values must come in the
    // order of %1 to %5, wherever a translation puts the places.
    html += Paragraph(
        tr("Che cosa cambia il livello di rischio."),
        tr("Le probabilità esatte di una partita automatica alle impostazioni iniziali (Stopwin "
           "%1, Stoploss %2, puntata base %3, tetto %4), che dopo %5 boule conta come non finita; "
           "boule, puntato e netto sono medie:")
            .arg(defaults.StopWin)
            .arg(defaults.StopLoss)
            .arg(defaults.BaseStake)
            .arg(defaults.StakeCap)
            .arg(spins));

    // A row for each figure and a column for each risk level: ten narrow
    // columns leave room for the text above.
    html += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\">");
    html += QStringLiteral("<tr>") + Heading(tr("Rischio"));
    for (const TRiskFigures& column : kRiskFigures)
        html += Cell(QString::number(column.Risk), "th");
    // Worked out rather than stored: with the base of 10 the text speaks of, level 1 gives 9,
    // level 5 gives 5 and level 10 gives 0, where each spin is attacked.
    html += QStringLiteral("</tr><tr>") + Heading(tr("Soglia"));
    for (const TRiskFigures& column : kRiskFigures)
        html += Cell(QString::number(TGame::kRiskThresholdBase - column.Risk));
    html += QStringLiteral("</tr>");
    for (const TMeasure& measure : kMeasures) {
        html += QStringLiteral("<tr>") + Heading(tr(measure.Heading));
        // The measure picks the field and the digits, the column the level: for the net at level
        // 1, -24.2422 with two digits shows as -24,24 in an Italian locale.
        for (const TRiskFigures& column : kRiskFigures)
            html += Cell(QLocale().toString(column.*measure.Value, 'f', measure.Decimals));
        html += QStringLiteral("</tr>");
    }
    html += QStringLiteral("</table>");

    const QString closing =
        tr("Dal livello 4 al 10 si vince esattamente con la stessa probabilità, al 3 quasi: il "
           "livello non rende il gioco più sicuro, cambia quanto dura una partita. Al livello 1 la "
           "maggior parte delle partite non finisce in %1 boule, al 2 una su nove. Nessuna "
           "impostazione cambia il costo: in media una partita perde 1/37 (%2 %) di quanto punta, "
           "il netto medio è sempre meno il puntato diviso 37.")
            .arg(spins, Figure(kWheelCostPercent, 2));
    html += QStringLiteral("<p>%1</p>").arg(closing.toHtmlEscaped());
    return html;
}

} // namespace terzine
