#pragma once

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTimer;

namespace terzine {

class THistogramView;
class TSession;
class TStudyJob;
struct TStudyConfig;

// A Monte Carlo study of the five settings the game holds, "Studio": the
// games of `terzine-sim study`, played on every hardware thread while the
// main window keeps working, shown as the terminal's report and two
// histograms, and saved as the terminal's JSON report and per-game CSV.
class TfrmStudio : public QWidget {
    Q_OBJECT
  public:
    explicit TfrmStudio(const TSession& session);
    // Stops a study still running and waits for its threads.
    ~TfrmStudio() override;

    // The study running or shown; none before the first "Avvia".
    const TStudyJob* Study() const { return Job.get(); }

  signals:
    // A study ended, finished or stopped, and its results are shown.
    void StudyEnded();

  private:
    // Layout.
    void BuildWindow();
    QWidget* BuildFields();
    QWidget* BuildProgress();
    QWidget* BuildResults();
    QWidget* BuildSaveButtons();

    // The study.
    std::optional<TStudyConfig> ReadFields();
    std::nullopt_t Refuse(const QString& message);
    void StudyFinished();
    void ShowProgress();
    void ShowResults();
    void SetRunning(bool running);

    // Saving.
    void SaveAs(const std::function<void(const std::string&)>& save);
    QString ChooseFileToWrite();
    bool ConfirmOverwrite();

    // Handlers.
    void cmdAvviaClick();
    void cmdFermaClick();
    void cmdSalvaReportClick();
    void cmdSalvaCsvClick();

    const TSession& Session;
    std::unique_ptr<TStudyJob> Job;
    QTimer* tmrProgress = nullptr;

    QLineEdit* txtPartite = nullptr;
    QLineEdit* txtBoules = nullptr;
    QLineEdit* txtSeme = nullptr;
    QComboBox* cmbMetodo = nullptr;
    QPushButton* cmdAvvia = nullptr;
    QPushButton* cmdFerma = nullptr;
    QProgressBar* pbPartite = nullptr;
    QLabel* lblAvanzamento = nullptr;
    QLabel* lblSeme = nullptr;
    QPlainTextEdit* txtReport = nullptr;
    THistogramView* hstSaldoFinale = nullptr;
    THistogramView* hstSaldoMinimo = nullptr;
    QPushButton* cmdSalvaReport = nullptr;
    QPushButton* cmdSalvaCsv = nullptr;
    QLabel* lblSalvato = nullptr;
};

} // namespace terzine
