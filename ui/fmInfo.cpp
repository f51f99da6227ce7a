/*
 * Builds a small modal window of fixed size, with a read-only text above and a panel with the
 * closing button below. ShowModal holds the window as a local object and waits in exec until the
 * button's handler accepts the dialog; the window is then destroyed on return.
 */
#include "ui/fmInfo.h"

#include "ui/Controls.h"
#include "ui/WindowColours.h"
#include "ui/WindowFont.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace terzine {
namespace {

constexpr int kClientWidth = 886;
constexpr int kClientHeight = 403;
// The panel takes the bottom 47 of the 403 rows, which leaves 356 for the text.
constexpr int kButtonPanelHeight = 47;

// The macro only marks the text for the translation tools; the lookup happens in the constructor's
// tr call. The context named here must match the class, or the translation is not found.
const char* const kAboutText = QT_TRANSLATE_NOOP(
    "terzine::TfrmInfo",
    "Morlan Vestri - simulatore del metodo delle Terzine.\n"
    "\n"
    "Il programma simula un metodo di gioco alla roulette a zero singolo sulle dodici "
    "terzine (1-3, 4-6, ..., 34-36): quando il metodo attacca, si giocano nove terzine "
    "con la stessa puntata su ciascuna.\n"
    "\n"
    "I numeri arrivano dal generatore casuale (Start, Random), da un file di boules "
    "salvato in precedenza (Importa) oppure dalla tastiera del pannello Manuale. "
    "Stop Win e Stoploss fermano la simulazione quando la cassa li raggiunge; "
    "i parametri restano salvati tra un avvio e l'altro.\n"
    "\n"
    "È soltanto una simulazione: nessun metodo di puntata annulla il vantaggio del banco.");

} // namespace

TfrmInfo::TfrmInfo(QWidget* parent) : QDialog(parent) {
    // A title bar without system menu and without close, minimise or
    // maximise boxes: "Chiudi" is the way out.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setWindowTitle(tr("Info"));
    setFixedSize(kClientWidth, kClientHeight);
    setFont(WindowFont(19, false));

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(0, 0, kClientWidth, kClientHeight - kButtonPanelHeight);
    Memo1->setReadOnly(true);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With both scroll bars off, the wrapped text should fit the 356 rows in every language; lines
    // beyond them can be reached only by moving the caret or the view.
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Reached by Tab, with a caret to read by, while "Chiudi" keeps the first focus.
    Memo1->setFocusPolicy(Qt::TabFocus);
    Memo1->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    Memo1->setAccessibleName(tr("Informazioni"));
    QPalette memoColours = Memo1->palette();
    // A text edit fills its background from the Base role, not from Window.
    memoColours.setColor(QPalette::Base, kScrollBarColour);
    Memo1->setPalette(memoColours);
    Memo1->setPlainText(tr(kAboutText));

    auto* panel = new TPanel(TPanel::TBevel::Raised, this);
    panel->setObjectName(QStringLiteral("Panel1"));
    panel->setGeometry(0, kClientHeight - kButtonPanelHeight, kClientWidth, kButtonPanelHeight);

    cmdClose = new QPushButton(tr("Chiudi"), panel);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // Coordinates are relative to the panel: the button ends at row 8 + 33 = 41 of 47.
    cmdClose->setGeometry(392, 8, 75, 33);
    cmdClose->setDefault(true);
    cmdClose->setFocus();
    connect(cmdClose, &QPushButton::clicked, this, &TfrmInfo::cmdCloseClick);
}

void TfrmInfo::ShowModal() {
    TfrmInfo window;
    // exec runs an event loop of its own, so the program's timers keep firing while the window is
    // open.
    window.exec();
}

void TfrmInfo::cmdCloseClick() {
    accept();
}

} // namespace terzine
