#pragma once

#include "ui/RunFields.h"
#include "ui/StudyCheckpoint.h"

#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class QTimer;

namespace terzine {

class THistogramView;
class TStudyFiguresModel;
class TSession;
class TWindowStudy;
struct TCheckpointState;
struct TKeptStudy;
struct TStudyConfig;

// A Monte Carlo study of the five settings the game holds, "Studio": the
// games of `terzine-sim study`, played on every hardware thread while the
// main window keeps working, shown as a table of its figures and two
// histograms in the window's language, and saved as the terminal's JSON
// report and per-game CSV.
class TfrmStudio : public QWidget {
    Q_OBJECT
  public:
    explicit TfrmStudio(const TSession& session);
    // Stops a study still running and waits for its threads.
    ~TfrmStudio() override;

    // The study running or shown; none before the first "Avvia".
    const TWindowStudy* Study() const { return Job.get(); }

    // After a crash: shows the study `kept` stopped at, and asks whether to
    // go on with it; going on ends as the study never stopped would,
    // declining discards it.
    void OfferToGoOn(TKeptStudy kept, TStudyCheckpointLock lock);

    // For tests only: studies from now on save their checkpoint every
    // `everyGames` games too, once `killedAfterGames` are played end as if
    // the program were killed, and once `heldAfterGames` are play no more
    // until stopped (0: never).
    void SetCheckpointForTests(uint64_t everyGames, uint64_t killedAfterGames,
                               uint64_t heldAfterGames = 0);

  signals:
    // A study ended, finished or stopped, and its results are shown.
    void StudyEnded();

  protected:
    void changeEvent(QEvent* event) override;

  private:
    // Layout.
    void BuildWindow();
    QWidget* BuildFields();
    QWidget* BuildProgress();
    QWidget* BuildResults();
    QTableView* BuildReportTable(QWidget* parent);
    QWidget* BuildSaveButtons();

    // Language.
    void Retranslate();
    void ShowStudyTexts();
    QString RunningText() const;
    QString FinishedText() const;
    QString MillionsPerSecond(double rate) const;

    // The study.
    std::optional<TStudyConfig> ReadFields();
    std::nullopt_t Refuse(const QString& message);
    void ShowFields(const TStudyConfig& config);
    // Plays `config`, kept in the window's checkpoint, from `resumed` when
    // it goes on.
    void StartStudy(const TStudyConfig& config, std::optional<TCheckpointState> resumed);
    void StudyFinished();
    // Once a study: it plays without its checkpoint, and a crash would lose it.
    void TellCheckpointProblem();
    void TellUnprotected(const QString& why);
    void ShowProgress();
    void ShowResults();
    void SetRunning(bool running);

    // Saving.
    // Saves through `save`, given the file and the filter chosen among
    // `filters` (none: any file).
    void SaveAs(const QStringList& filters,
                const std::function<void(const std::string&, const QString&)>& save);

    // Handlers.
    void cmdAvviaClick();
    void cmdFermaClick();
    void cmdSalvaReportClick();
    void cmdSalvaCsvClick();

    const TSession& Session;
    std::unique_ptr<TWindowStudy> Job;
    uint64_t CheckpointEveryGamesForTests = 0;
    uint64_t KilledAfterGamesForTests = 0;
    uint64_t HeldAfterGamesForTests = 0;
    bool CheckpointProblemTold = false;
    TStudyCheckpointLock CheckpointLock;
    QTimer* tmrProgress = nullptr;

    TRunFields Run;
    TStudyFiguresModel* Figures = nullptr;
    QTableView* tblReport = nullptr;
    THistogramView* hstSaldoFinale = nullptr;
    THistogramView* hstSaldoMinimo = nullptr;
    QPushButton* cmdSalvaReport = nullptr;
    QPushButton* cmdSalvaCsv = nullptr;
    QLabel* lblSalvato = nullptr;
    // The file last saved, named again in a new language.
    QString SavedName;
};

} // namespace terzine
