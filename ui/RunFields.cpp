/*
 * Builds the input row and the progress area of a run, and moves values between these widgets and
 * a TRunChoice. BuildRow and BuildProgress create the widgets without captions, so both must come
 * before Retranslate, which names widgets of each. Read checks the fields and turns them into a
 * choice, and Show does the reverse. SetRunning and SetDone follow a run once it has started.
 */
#include "ui/RunFields.h"

#include "study/Study.h"
#include "ui/WindowFields.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace terzine {
namespace {

// The bar counts in thousandths, so it moves in steps of a tenth of a percent.
constexpr int kProgressSteps = 1000;

} // namespace

QWidget* TRunFields::BuildRow(QWidget* parent, uint64_t games) {
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // Appends a label and its box to the row. The label comes back through the reference, still
    // empty, for Retranslate to fill; as its buddy, the box gets the focus when the label's
    // mnemonic is pressed.
    const auto field = [&](QLabel*& label, QWidget* box) {
        label = new QLabel(row);
        label->setBuddy(box);
        layout->addWidget(label);
        layout->addWidget(box);
    };
    const auto lineEdit = [&](QLineEdit*& box, const char* name, const QString& text) {
        box = new QLineEdit(text, row);
        box->setObjectName(QString::fromLatin1(name));
        return box;
    };
    field(lblPartite, lineEdit(txtPartite, "txtPartite", QString::number(games)));
    // The default of a study's own configuration, so the field follows it if it changes.
    field(lblBoules, lineEdit(txtBoules, "txtBoules", QString::number(TStudyConfig{}.MaxSpins)));
    field(lblSemeCampo, lineEdit(txtSeme, "txtSeme", QString()));
    cmbMetodo = new QComboBox(row);
    cmbMetodo->setObjectName(QStringLiteral("cmbMetodo"));
    // Automatic first, as TMethod reads them; Retranslate() names them.
    cmbMetodo->addItems({QString(), QString()});
    field(lblMetodo, cmbMetodo);
    cmdAvvia = new QPushButton(row);
    cmdAvvia->setObjectName(QStringLiteral("cmdAvvia"));
    cmdAvvia->setDefault(true);
    cmdFerma = new QPushButton(row);
    cmdFerma->setObjectName(QStringLiteral("cmdFerma"));
    layout->addWidget(cmdAvvia);
    layout->addWidget(cmdFerma);
    return row;
}

QWidget* TRunFields::BuildProgress(QWidget* parent, const char* barName) {
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    pbAvanzamento = new QProgressBar(box);
    pbAvanzamento->setObjectName(QString::fromLatin1(barName));
    pbAvanzamento->setRange(0, kProgressSteps);
    pbAvanzamento->setValue(0);
    lblAvanzamento = new QLabel(box);
    lblAvanzamento->setObjectName(QStringLiteral("lblAvanzamento"));
    lblSeme = new QLabel(box);
    lblSeme->setObjectName(QStringLiteral("lblSeme"));
    // Lets the user select the seed with the mouse and copy it, for instance to type it in again.
    lblSeme->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(pbAvanzamento);
    layout->addWidget(lblAvanzamento);
    layout->addWidget(lblSeme);
    return box;
}

void TRunFields::Retranslate(const TRunCaptions& captions) {
    const auto caption = [](QLabel* label, QWidget* field, const QString& text) {
        label->setText(text);
        // The accessible name is the caption without its mnemonic mark: "&Seme" becomes "Seme".
        field->setAccessibleName(QString(text).remove(QLatin1Char('&')));
    };
    caption(lblPartite, txtPartite, captions.Games);
    caption(lblBoules, txtBoules, captions.Spins);
    caption(lblSemeCampo, txtSeme, captions.Seed);
    caption(lblMetodo, cmbMetodo, captions.Method);
    txtSeme->setPlaceholderText(tr("a caso"));
    cmbMetodo->setItemText(0, tr("Automatico"));
    cmbMetodo->setItemText(1, tr("Manuale"));
    cmdAvvia->setText(tr("Avvia"));
    cmdFerma->setText(tr("Ferma"));
    pbAvanzamento->setAccessibleName(tr("Avanzamento"));
    lblAvanzamento->setAccessibleName(tr("Partite giocate"));
    lblSeme->setAccessibleName(tr("Seme usato"));
}

// Stops at the first bad field, so `refusal` holds one message and is left untouched on success.
// The choice is filled only after all the checks have passed.
std::optional<TRunChoice> TRunFields::Read(uint64_t leastGames, const QString& gamesRefusal,
                                           QString& refusal) const {
    TRunChoice choice;
    const auto games = WholeNumberField(txtPartite->text(), leastGames, kMaxStudyGames);
    if (!games) {
        refusal = gamesRefusal;
        return std::nullopt;
    }
    const auto spins = WholeNumberField(txtBoules->text(), 1, kMaxGameSpins);
    if (!spins) {
        refusal = tr("Boules massime: scrivere un numero intero da 1 a %1.").arg(kMaxGameSpins);
        return std::nullopt;
    }
    // Spaces alone count as empty. Each call with an empty field draws a new seed, and the field
    // stays empty, so a caller that needs the seed again must keep the returned choice.
    const bool randomSeed = txtSeme->text().trimmed().isEmpty();
    const auto seed = randomSeed ? std::optional<uint64_t>(RandomStudySeed())
                                 : WholeNumberField(txtSeme->text(), 0, UINT64_MAX);
    // The test is on the optional, not on the number, as 0 is a valid seed.
    if (!seed) {
        refusal = tr("Seme: scrivere un numero intero da 0 a 18446744073709551615, oppure "
                     "lasciarlo vuoto per prenderlo a caso.");
        return std::nullopt;
    }
    choice.Games = *games;
    choice.MaxSpins = *spins;
    choice.Seed = *seed;
    // The index stands for the method, in the order BuildRow adds the entries; Show relies on the
    // same order.
    choice.Method = cmbMetodo->currentIndex() == 0 ? TMethod::Auto : TMethod::Manual;
    return choice;
}

// Writes the seed out as a number, so a later Read takes that same seed instead of drawing one.
void TRunFields::Show(const TRunChoice& choice) {
    txtPartite->setText(QString::number(static_cast<qulonglong>(choice.Games)));
    txtBoules->setText(QString::number(static_cast<qulonglong>(choice.MaxSpins)));
    txtSeme->setText(QString::number(static_cast<qulonglong>(choice.Seed)));
    cmbMetodo->setCurrentIndex(choice.Method == TMethod::Auto ? 0 : 1);
}

void TRunFields::SetRunning(bool running) {
    // The casts give the list one element type; without them it would mix three widget classes and
    // not compile.
    for (QWidget* field : {static_cast<QWidget*>(txtPartite), static_cast<QWidget*>(txtBoules),
                           static_cast<QWidget*>(txtSeme), static_cast<QWidget*>(cmbMetodo)})
        field->setEnabled(!running);
    cmdAvvia->setEnabled(!running);
    cmdFerma->setEnabled(running);
}

void TRunFields::SetDone(double done) {
    // The cast drops the fraction: 0.4567 gives 456, and 0.9999 gives 999, so the bar is full only
    // once `done` reaches 1.
    pbAvanzamento->setValue(static_cast<int>(done * kProgressSteps));
}

} // namespace terzine
