#pragma once

// What a study and a comparison share: a row of games, most spins, seed and
// method with "Avvia" and "Ferma", and below it the progress bar, the
// progress text and the seed used. Each window words its games and keeps its
// own mnemonics; reading the fields, and refusing a bad one, is done here.

#include "core/Method.h"

#include <QCoreApplication>
#include <QString>

#include <cstdint>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QWidget;

namespace terzine {

// The four fields' captions, with their window's mnemonics.
struct TRunCaptions {
    QString Games, Spins, Seed, Method;
};

// What the fields hold once read; a seed left empty is drawn.
struct TRunChoice {
    uint64_t Games = 0;
    uint64_t MaxSpins = 0;
    uint64_t Seed = 0;
    TMethod Method = TMethod::Auto;
};

class TRunFields {
    Q_DECLARE_TR_FUNCTIONS(terzine::TRunFields)
  public:
    // The row of fields and buttons, the games field holding `games`.
    QWidget* BuildRow(QWidget* parent, uint64_t games);
    // The progress bar, named `barName`, its text and the seed used.
    QWidget* BuildProgress(QWidget* parent, const char* barName);
    void Retranslate(const TRunCaptions& captions);

    // The fields in the order they stand, games from `leastGames`; the first
    // bad one gives its message in `refusal` (`gamesRefusal` for the games).
    std::optional<TRunChoice> Read(uint64_t leastGames, const QString& gamesRefusal,
                                   QString& refusal) const;
    void Show(const TRunChoice& choice);
    // The fields and "Avvia" while nothing runs, "Ferma" while it does.
    void SetRunning(bool running);
    // The bar at `done`, from 0 to 1.
    void SetDone(double done);

    QLabel* lblPartite = nullptr;
    QLabel* lblBoules = nullptr;
    QLabel* lblSemeCampo = nullptr;
    QLabel* lblMetodo = nullptr;
    QLineEdit* txtPartite = nullptr;
    QLineEdit* txtBoules = nullptr;
    QLineEdit* txtSeme = nullptr;
    QComboBox* cmbMetodo = nullptr;
    QPushButton* cmdAvvia = nullptr;
    QPushButton* cmdFerma = nullptr;
    QProgressBar* pbAvanzamento = nullptr;
    QLabel* lblAvanzamento = nullptr;
    QLabel* lblSeme = nullptr;
};

} // namespace terzine
