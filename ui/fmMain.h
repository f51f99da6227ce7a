#pragma once

#include "session/Session.h"
#include "ui/FiguresView.h"

#include <QMainWindow>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollBar;
class QSlider;
class QTimer;

namespace terzine {

class TClickLabel;
class TFigureLabel;
class TPanel;
class TSideWindows;
class TSpinListView;
class TStepSpinBox;

// The contact address of the bottom bar and of its "mailto:" link.
inline constexpr const char* kContactAddress = "morlan.vestri@example.org";

// The main window: it holds the game session and is its host, turns the
// user's commands into session calls and shows the game.
class TfrmMain : public QMainWindow, public TSessionHost, private TSessionObserver {
    Q_OBJECT
  public:
    explicit TfrmMain(QWidget* parent = nullptr);
    ~TfrmMain() override;

    void StopRun() override;
    bool PauseOnAttack() override;
    void Alert(const char* text) override;
    void ShowMessage(const char* text) override;
    void ShowIoError(const TIoError& error) override;
    void ShowFileWithoutSpins(const std::string& path) override;

    // Paints what changed at once instead of at the next frame, for a
    // picture or a measurement taken right after a spin.
    void PaintNow();

    const TSession& Session() const { return GameSession; }
    // For what keeps the game safe from a crash: its journal and its restore.
    TSession& Session() { return GameSession; }
    // The windows opened from the menu beside this one.
    TSideWindows& SideWindows() const { return *Side; }
    // Where the language entry goes: the main menu, before "About".
    struct TMenuPlace {
        QMenu* Menu;
        QAction* Before;
    };
    TMenuPlace LanguageMenuPlace() const { return {Importbubles1, Info1}; }
    QString SpinFileName() const;

  signals:
    // At most once a frame, after the display took in what changed: the
    // moment for other windows to follow the game.
    void DisplayPainted();

  private:
    // Start-up.
    void FormCreate();
    void ShowFirstStartInfo();

    // Layout.
    void BuildWindow();
    // Sets every text of the window in the window's language.
    void Retranslate();
    void changeEvent(QEvent* event) override;
    // The program ends with its main window, whatever side windows are open.
    void closeEvent(QCloseEvent* event) override;
    void BuildMenu();
    TPanel* BuildLeftPanel(QWidget* parent);
    void BuildAutomaticPanel(TPanel* panel);
    void BuildManualPanel(TPanel* panel);
    void BuildKeypad(TPanel* panel);
    TPanel* BuildRightPanel(QWidget* parent);
    void BuildStreetCells(TPanel* panel);
    void BuildStatistics(TPanel* panel);
    void BuildParameters(TPanel* panel);
    void BuildRiskControls(TPanel* panel);
    void BuildStakeControls(TPanel* panel);
    void BuildStopLevelControls(TPanel* panel);
    TPanel* BuildBottomBar(QWidget* parent);
    void SetTabOrder();

    // What the session tells.
    void SpinListed(TSpinKind kind, int32_t number) override;
    void NumbersCleared() override;
    void SettingChanged(int32_t TGame::*setting, int32_t value) override;
    void GameChanged() override;
    void ShowGame();

    // The display, painted at most once a frame.
    void MarkDisplayDirty();
    void PaintDisplay();
    void PaintStreetCells();
    void PaintFigures();
    void SyncParameterControls();
    void SyncStopLevelBoxes();

    // Spin list files.
    QString ChooseFileToRead();
    void ChangeAndSave(int32_t TGame::*setting, int32_t value);

    // Messages.
    void Notify(const QString& text);
    void ShowPlainMessage(const QString& text);
    void ShowFileError(const QString& text);

    // Handlers.
    void tmrTimer();
    void cmdSimulaClick();
    void cmdStopClick();
    void sbChange(int position);
    void cmdRandomClick();
    void cmdManClick();
    void cmdAnnullaClick();
    void Azzera1Click();
    void Importbubles2Click();
    void SaveBubles1Click();
    void Info1Click();
    void Metodo1Click();
    void Exit1Click();
    void Label19Click();
    void tbChange(int position);
    void udBaseStep();
    void udMaxPuntataStep();
    void txtMaxPuntataChange(const QString& text);
    void cmdSWClick();
    void cmdSLClick();
    void ConfirmStopLevel(QLineEdit* box, int32_t TGame::*level, const QString& saved,
                          const QString& refused);

    TSession GameSession;
    TFiguresView Shown;

    QTimer* tmr = nullptr;
    QTimer* PaintTimer = nullptr;

    QMenu* Importbubles1 = nullptr;
    QAction* Azzera1 = nullptr;
    QAction* Importbubles2 = nullptr;
    QAction* SaveBubles1 = nullptr;
    QAction* Info1 = nullptr;
    QAction* Metodo1 = nullptr;
    TSideWindows* Side = nullptr;
    QAction* Exit1 = nullptr;

    QPushButton* cmdImporta = nullptr;
    QPushButton* cmdRandom = nullptr;
    QScrollBar* sb = nullptr;
    QPushButton* cmdSimula = nullptr;
    QPushButton* cmdStop = nullptr;
    QLineEdit* txtEstratto = nullptr;
    QPushButton* cmdMan = nullptr;
    QPushButton* Keypad[37] = {}; // indexed by number
    TSpinListView* lstEstratti = nullptr;
    TSpinListView* lstTerzine = nullptr;
    QPushButton* cmdAnnulla = nullptr;

    TFigureLabel* lblT[TGame::kStreets + 1] = {}; // indexed 1..12
    TFigureLabel* lblBoules = nullptr;
    TFigureLabel* lblCassa = nullptr;
    TFigureLabel* lblMaxCassa = nullptr;
    TFigureLabel* lblPerdita = nullptr;
    TFigureLabel* lblMaxPuntata = nullptr;
    TFigureLabel* lblPartite = nullptr;

    QCheckBox* chkFerma = nullptr;
    QSlider* tb = nullptr;
    TStepSpinBox* udBase = nullptr;
    TStepSpinBox* udMaxPuntata = nullptr;
    QLineEdit* txtStopWin = nullptr;
    QLineEdit* txtStoploss = nullptr;
    QPushButton* cmdSW = nullptr;
    QPushButton* cmdSL = nullptr;
    TClickLabel* Label19 = nullptr;
};

} // namespace terzine
