// The main window's texts, in the window's language: set once the controls
// stand at their places, and again whenever the language changes.
#include "ui/Controls.h"
#include "ui/GameTexts.h"
#include "ui/SideWindows.h"
#include "ui/fmMain.h"

#include "core/RunFigures.h"
#include "core/Wheel.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

#include <string_view>

namespace terzine {
namespace {

// How a text is shown. A fitted label takes the width of its text; a row
// label keeps its width and aligns its text in it.
enum class TRole { Text, FittedLabel, RowLabel, ReaderName, ReaderDescription, ToolTip };

// One row ties a control or menu entry, found by its object name, to a text and the way it is
// shown.
struct TText {
    const char* Object;
    TRole Role;
    const char* Source; // the Italian text, as written
};

// QT_TRANSLATE_NOOP leaves the literal as it is and marks it for the translation tools;
// Retranslate passes it to tr() later. The context written here has to be the one tr() uses in
// TfrmMain, or the Italian stays. A role other than Text needs an object of the fitting type,
// because Show uses the cast pointer directly.
constexpr TText kTexts[] = {
    {"Importbubles1", TRole::Text, QT_TRANSLATE_NOOP("terzine::TfrmMain", "&Menu")},
    {"Azzera1", TRole::Text, QT_TRANSLATE_NOOP("terzine::TfrmMain", "Azzera")},
    {"Importbubles2", TRole::Text, QT_TRANSLATE_NOOP("terzine::TfrmMain", "Importa boules")},
    {"SaveBubles1", TRole::Text, QT_TRANSLATE_NOOP("terzine::TfrmMain", "Salva boules")},
    {"Info1", TRole::Text, QT_TRANSLATE_NOOP("terzine::TfrmMain", "About")},
    {"Metodo1", TRole::Text, QT_TRANSLATE_NOOP("terzine::TfrmMain", "Come si gioca")},
    {"Exit1", TRole::Text, QT_TRANSLATE_NOOP("terzine::TfrmMain", "Exit")},
    {"Label13", TRole::Text, QT_TRANSLATE_NOOP("terzine::TfrmMain", "Inserimento permanenza")},
    {"Label2", TRole::Text, QT_TRANSLATE_NOOP("terzine::TfrmMain", "Automatico")},
    {"cmdImporta", TRole::Text, QT_TRANSLATE_NOOP("terzine::TfrmMain", "Importa")},
    {"cmdRandom", TRole::Text, QT_TRANSLATE_NOOP("terzine::TfrmMain", "Random")},
    {"Label3", TRole::FittedLabel, QT_TRANSLATE_NOOP("terzine::TfrmMain", "Velocità")},
    {"sb", TRole::ReaderName, QT_TRANSLATE_NOOP("terzine::TfrmMain", "Velocità")},
    {"Label14", TRole::FittedLabel, QT_TRANSLATE_NOOP("terzine::TfrmMain", "Max")},
    {"Label15", TRole::FittedLabel, QT_TRANSLATE_NOOP("terzine::TfrmMain", "Min")},
    {"cmdSimula", TRole::Text, QT_TRANSLATE_NOOP("terzine::TfrmMain", "Start")},
    {"cmdStop", TRole::Text, QT_TRANSLATE_NOOP("terzine::TfrmMain", "Stop")},
    {"Label1", TRole::Text, QT_TRANSLATE_NOOP("terzine::TfrmMain", "Manuale")},
    {"txtEstratto", TRole::ReaderName, QT_TRANSLATE_NOOP("terzine::TfrmMain", "Numero estratto")},
    {"cmdMan", TRole::Text, QT_TRANSLATE_NOOP("terzine::TfrmMain", "Enter")},
    {"lblSSx", TRole::FittedLabel, QT_TRANSLATE_NOOP("terzine::TfrmMain", "Rosso")},
    {"lblDDx", TRole::RowLabel, QT_TRANSLATE_NOOP("terzine::TfrmMain", "Nero")},
    {"Label4", TRole::RowLabel, QT_TRANSLATE_NOOP("terzine::TfrmMain", "Terzine")},
    {"lstEstratti", TRole::ReaderName, QT_TRANSLATE_NOOP("terzine::TfrmMain", "Numeri estratti")},
    {"lstTerzine", TRole::ReaderName, QT_TRANSLATE_NOOP("terzine::TfrmMain", "Terzine estratte")},
    {"cmdAnnulla", TRole::Text, QT_TRANSLATE_NOOP("terzine::TfrmMain", "Annulla")},
    {"lblGiocatore", TRole::Text, QT_TRANSLATE_NOOP("terzine::TfrmMain", "Terzine da Giocare")},
    {"Label27", TRole::Text, QT_TRANSLATE_NOOP("terzine::TfrmMain", "Statistiche")},
    {"Label16", TRole::RowLabel, QT_TRANSLATE_NOOP("terzine::TfrmMain", "Boules")},
    {"Label30", TRole::RowLabel, QT_TRANSLATE_NOOP("terzine::TfrmMain", "Cassa")},
    {"Label6", TRole::RowLabel, QT_TRANSLATE_NOOP("terzine::TfrmMain", "Max Cassa")},
    {"Label32", TRole::RowLabel, QT_TRANSLATE_NOOP("terzine::TfrmMain", "Max Scoperto")},
    {"Label8", TRole::RowLabel, QT_TRANSLATE_NOOP("terzine::TfrmMain", "Max Puntata")},
    {"Label10", TRole::RowLabel, QT_TRANSLATE_NOOP("terzine::TfrmMain", "Colpi giocati")},
    {"Label18", TRole::Text, QT_TRANSLATE_NOOP("terzine::TfrmMain", "Parametri")},
    {"chkFerma", TRole::Text,
     QT_TRANSLATE_NOOP("terzine::TfrmMain", "Ferma simulazione al momento dell'attacco")},
    {"Label22", TRole::FittedLabel, QT_TRANSLATE_NOOP("terzine::TfrmMain", "Basso")},
    {"Label23", TRole::FittedLabel, QT_TRANSLATE_NOOP("terzine::TfrmMain", "Alto")},
    {"Label21", TRole::ToolTip,
     QT_TRANSLATE_NOOP("terzine::TfrmMain",
                       "Più il livello di rischio è alto, più si gioca e più è alta la "
                       "probabilità di vincere ma con maggiore esposizione del capitale")},
    {"cmdSW", TRole::ReaderName, QT_TRANSLATE_NOOP("terzine::TfrmMain", "Conferma Stopwin")},
    {"cmdSL", TRole::ReaderName, QT_TRANSLATE_NOOP("terzine::TfrmMain", "Conferma Stoploss")},
    {"Label26", TRole::FittedLabel, QT_TRANSLATE_NOOP("terzine::TfrmMain", "per info:")},
    {"Label19", TRole::ReaderDescription,
     QT_TRANSLATE_NOOP("terzine::TfrmMain", "Scrivi una e-mail")},
};

// The figures' captions, which a screen reader says before the figure.
struct TFigureCaption {
    const char* Figure;
    const char* Caption; // the object that shows the caption
    TRunFigure Shown;
};

constexpr TFigureCaption kFigureCaptions[] = {
    {"lblBoules", "Label16", TRunFigure::Spins},
    {"lblCassa", "Label30", TRunFigure::Balance},
    {"lblMaxCassa", "Label6", TRunFigure::HighestBalance},
    {"lblPerdita", "Label32", TRunFigure::LowestBalance},
    {"lblMaxPuntata", "Label8", TRunFigure::HighestStake},
    {"lblPartite", "Label10", TRunFigure::Attacks},
};

// Goes through kTexts in order and returns the text of the first row with that name. The
// string_view compares characters, not addresses, which also lets the search run at compile time.
constexpr const char* SourceOf(std::string_view object) {
    for (const TText& text : kTexts)
        if (object == text.Object) return text.Source;
    // An unknown name gives null, which CaptionsMatchTheFigures treats as a mismatch, so a
    // misspelt caption object stops the build.
    return nullptr;
}

// The translation tools read only literal texts of this folder, so the
// captions are spelt in kTexts once more; terzine-sim prints the figures'
// table's spelling beside its English words, which must be the window's.
constexpr bool CaptionsMatchTheFigures() {
    size_t captioned = 0;
    for (const TRunFigureInfo& info : kRunFigures)
        captioned += info.Caption != nullptr;
    // The loop below sees just the rows of kFigureCaptions. Comparing the counts first catches a
    // figure that gained a caption in the table but no row here: seven captions against six rows
    // would fail.
    if (captioned != std::size(kFigureCaptions)) return false;
    for (const TFigureCaption& figure : kFigureCaptions) {
        const char* source = SourceOf(figure.Caption);
        // For the row of lblCassa, Label30 leads to "Cassa" in kTexts, and the entry for
        // TRunFigure::Balance must say "Cassa" too.
        const char* caption = InfoOf(figure.Shown).Caption;
        // The null tests stand first because a string_view must not be made from a null pointer.
        if (!source || !caption || std::string_view(source) != caption) return false;
    }
    return true;
}
static_assert(CaptionsMatchTheFigures(), "a figure's caption differs from the figures' table");

// The parameter controls name themselves after the settings table's captions.
struct TSettingText {
    TSetting Setting;
    const char* Label;
    TRole LabelRole;
    const char* Control;
};

// Label21 stands in kTexts as well, with the ToolTip role: here it gets its caption, there its
// tool tip, and neither role touches the other's text.
constexpr TSettingText kSettingTexts[] = {
    {TSetting::Risk, "Label21", TRole::RowLabel, "tb"},
    {TSetting::BaseStake, "Label42", TRole::RowLabel, "udBase"},
    {TSetting::StakeCap, "Label47", TRole::RowLabel, "udMaxPuntata"},
    {TSetting::StopWin, "Label9", TRole::FittedLabel, "txtStopWin"},
    {TSetting::StopLoss, "Label28", TRole::FittedLabel, "txtStoploss"},
};

// Takes a QObject because menu entries are QActions, which are no widgets. For those the cast
// below gives null, so they can have the Text role but not the reader or tool tip roles, which
// call through widget.
void Show(QObject* object, TRole role, const QString& text) {
    auto* widget = qobject_cast<QWidget*>(object);
    switch (role) {
    case TRole::Text:
        // These classes share no base with a common text setter, so the kinds are tried one after
        // the other. An object of another kind, or a name that was not found, passes through with
        // nothing set.
        if (auto* button = qobject_cast<QAbstractButton*>(object))
            button->setText(text);
        else if (auto* label = qobject_cast<QLabel*>(object))
            label->setText(text);
        else if (auto* menu = qobject_cast<QMenu*>(object))
            menu->setTitle(text);
        else if (auto* action = qobject_cast<QAction*>(object))
            action->setText(text);
        return;
    case TRole::FittedLabel:
    case TRole::RowLabel: {
        auto* label = qobject_cast<QLabel*>(object);
        label->setText(text);
        // Both sizes are worked out from the new text, so the text has to be set before. A row
        // label 120 wide stays 120 wide and takes just the height of its hint; a fitted one grows
        // or shrinks from its top left corner, which stays put.
        if (role == TRole::FittedLabel)
            label->adjustSize();
        else
            label->resize(label->width(), label->sizeHint().height());
        return;
    }
    case TRole::ReaderName:
        widget->setAccessibleName(text);
        return;
    case TRole::ReaderDescription:
        widget->setAccessibleDescription(text);
        return;
    case TRole::ToolTip:
        widget->setToolTip(text);
        return;
    }
}

// What a screen reader says for a keypad button: the number and its colour,
// which the button shows only as the colour of its text.
QString KeypadReaderName(int number) {
    // Zero is answered before the colours are looked at, so it is never announced as red or black.
    if (number == 0) return QCoreApplication::translate("terzine::TfrmMain", "0 zero");
    // The colour is part of the translated phrase, not appended to the number, so a language can
    // put the words in its own order. The number indexes NumberColour and must be one of the
    // wheel's.
    if (NumberColour[number] == kColourRed)
        return QCoreApplication::translate("terzine::TfrmMain", "%1 rosso").arg(number);
    return QCoreApplication::translate("terzine::TfrmMain", "%1 nero").arg(number);
}

} // namespace

// Needs the whole window built, since it looks up controls by name and goes on to use lblT, Keypad
// and Side. It can run again at will, as each pass overwrites the texts of the last.
void TfrmMain::Retranslate() {
    auto find = [this](const char* name) { return findChild<QObject*>(QString::fromLatin1(name)); };
    for (const TText& text : kTexts)
        Show(find(text.Object), text.Role, tr(text.Source));
    menuBar()->setAccessibleName(tr("Menu"));
    for (const TSettingText& text : kSettingTexts) {
        const QString caption = CaptionOf(text.Setting);
        Show(find(text.Label), text.LabelRole, caption);
        auto* control = qobject_cast<QWidget*>(find(text.Control));
        control->setAccessibleName(caption);
        // A spin box and its edit box go by the same name, whichever of the
        // two a screen reader lands on.
        if (auto* box = qobject_cast<TStepSpinBox*>(control))
            box->Editor()->setAccessibleName(caption);
    }
    // Reads the text back from the caption label, already translated by the first loop: lblCassa
    // gets whatever Label30 now shows. Run before that loop, it would hand on the previous
    // language.
    for (const TFigureCaption& figure : kFigureCaptions)
        qobject_cast<TFigureLabel*>(find(figure.Figure))
            ->SetCaption(qobject_cast<QLabel*>(find(figure.Caption))->text());
    for (int street = 1; street <= TGame::kStreets; ++street)
        lblT[street]->SetCaption(tr("Terzina %1").arg(street));
    for (int number = 0; number < static_cast<int>(kWheelNumbers); ++number)
        Keypad[number]->setAccessibleName(KeypadReaderName(number));
    Side->Retranslate();
}

// Qt sends LanguageChange when a translator is installed or removed. Other kinds of change pass
// straight to the base class, which gets the language event too.
void TfrmMain::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) Retranslate();
    QMainWindow::changeEvent(event);
}

} // namespace terzine
