#pragma once

#include "report/SweepFigures.h"
#include "session/SessionObserver.h"
#include "ui/RunFields.h"

#include <QWidget>

#include <array>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class QTimer;

namespace terzine {

class TSession;
class TStudyFiguresModel;
class TSweepCellsModel;
class TSweepChartView;
class TWindowStudy;

// "Confronto": the settings compared on the same games, as `terzine-sim
// sweep --exact` compares them. Any of the five settings may hold a list
// typed as the sweep takes it; every cell's exact answer is solved and its
// games played in the background, each answer shown as soon as it is found,
// as a chart of one figure, a table of every cell and the figures of the
// cell selected, whose settings can be given to the game. No games compares
// the exact figures alone.
class TfrmConfronto : public QWidget, private TSessionObserver {
    Q_OBJECT
  public:
    explicit TfrmConfronto(TSession& session);
    // Stops a comparison still running and waits for its threads.
    ~TfrmConfronto() override;

    // The comparison running or shown; none before the first "Avvia".
    const TWindowStudy* Comparison() const { return Job.get(); }

    // For tests only: comparisons from now on play no further than
    // `games` games over every cell until stopped (0: to their end).
    void HoldAfterGamesForTests(uint64_t games) { HeldAfterGamesForTests = games; }

  signals:
    // A comparison ended, finished or stopped, and its results are shown.
    void ComparisonEnded();

  protected:
    void changeEvent(QEvent* event) override;

  private:
    // The session.
    void SettingChanged(int32_t TGame::*setting, int32_t value) override;

    // Layout.
    void BuildWindow();
    QWidget* BuildSettingFields();
    QWidget* BuildRunFields();
    QWidget* BuildProgress();
    QWidget* BuildResults();
    QWidget* BuildButtons();

    // Language.
    void Retranslate();
    void ShowRunTexts();
    QString ProgressText() const;
    QString ProofText() const;

    // The comparison.
    std::optional<TSweepConfig> ReadFields();
    std::nullopt_t Refuse(const QString& message);
    void StartComparison(const TSweepConfig& config);
    void ComparisonFinished();
    void ExactSolved(uint64_t cell);
    void ShowCells(const TSweepConfig& config, std::vector<TSweepCell> cells);
    void ShowProgress();
    void ShowResults();
    void SetRunning(bool running);
    void SelectCell(uint64_t cell);
    void ShowSelectedCell();

    // Handlers.
    void cmdAvviaClick();
    void cmdFermaClick();
    void cmdUsaClick();
    void cmdSalvaReportClick();

    TSession& Session;
    std::unique_ptr<TWindowStudy> Job;
    uint64_t HeldAfterGamesForTests = 0;
    QTimer* tmrProgress = nullptr;
    // The value each setting's box was last given from the game.
    TRunSettings ShownSettings;

    std::array<QLabel*, kSettingCount> lblSettings{};
    std::array<QLineEdit*, kSettingCount> txtSettings{};
    QLabel* lblSintassi = nullptr;
    TRunFields Run;
    QLabel* lblGrandezza = nullptr;
    QComboBox* cmbGrandezza = nullptr;
    TSweepChartView* chtConfronto = nullptr;
    QLabel* lblProva = nullptr;
    TSweepCellsModel* CellsModel = nullptr;
    QTableView* tblCelle = nullptr;
    TStudyFiguresModel* CellFigures = nullptr;
    QTableView* tblCella = nullptr;
    QPushButton* cmdUsa = nullptr;
    QPushButton* cmdSalvaReport = nullptr;
    QLabel* lblSalvato = nullptr;
    QString SavedName;
};

} // namespace terzine
