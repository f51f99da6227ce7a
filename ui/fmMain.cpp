#include "ui/fmMain.h"

#include "core/Text.h"
#include "core/TextFile.h"
#include "input/SpinLines.h"
#include "settings/Settings.h"
#include "ui/Controls.h"
#include "ui/Messages.h"
#include "ui/SpinListView.h"
#include "ui/WindowLook.h"
#include "ui/fmInfo.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QTimer>
#include <QUrl>

#include <utility>

namespace terzine {
namespace {

// About one frame of a 60 Hz screen: the figures and lists are painted at
// most this often, however fast the spins come.
constexpr int kFrameMilliseconds = 16;
constexpr int32_t kWheelNumbers = 37;
// Written in slices so that saving ten million lines needs no whole copy.
constexpr size_t kSaveSliceBytes = 64 * 1024;

std::string LocalPath(const QString& name) { return QFile::encodeName(name).toStdString(); }

std::string TextOf(const QLineEdit* box) { return box->text().toStdString(); }

} // namespace

TfrmMain::TfrmMain(QWidget* parent) : QMainWindow(parent), Game(*this, Rng) {
    tmr = new QTimer(this);
    tmr->setObjectName(QStringLiteral("tmr"));
    tmr->setTimerType(Qt::PreciseTimer);
    connect(tmr, &QTimer::timeout, this, &TfrmMain::tmrTimer);

    PaintTimer = new QTimer(this);
    PaintTimer->setSingleShot(true);
    PaintTimer->setInterval(kFrameMilliseconds);
    connect(PaintTimer, &QTimer::timeout, this, &TfrmMain::PaintDisplay);

    BuildWindow();
    FormCreate();
}

TfrmMain::~TfrmMain() = default;

// ---------------------------------------------------------------------------
// Start-up

void TfrmMain::FormCreate() {
    SettingsPath = SettingsFilePath();
    try {
        InitSettings(Game, SettingsPath, [this] { ShowFirstStartInfo(); });
    } catch (const TIoError& error) {
        // The settings are in place (defaults, or what the file gave before
        // the failure); the game must still be reset and the window opened.
        ShowIoError(error);
    }
    Game.ResetGame();
    ClearNumberList();
    Series.Restart(Game.SpinCount);
    Rng.Randomize();
    DropSpinFile();
    RefreshFigures();
    PaintDisplay();
}

void TfrmMain::ShowFirstStartInfo() {
    QApplication::beep();
    TfrmInfo::ShowModal();
}

// ---------------------------------------------------------------------------
// The game's host

void TfrmMain::StopRun() { tmr->stop(); }

bool TfrmMain::PauseOnAttack() { return chkFerma->isChecked(); }

void TfrmMain::Alert(const char* text) { Notify(QString::fromUtf8(text)); }

// ---------------------------------------------------------------------------
// The road of a spin

void TfrmMain::tmrTimer() {
    // A tick that falls due while a spin waits in a message box is dropped.
    if (SpinLatch.IsHeld()) return;
    const TSpinLatch::TScope spin(SpinLatch);
    const TSpinKind kind = SpinFile ? TSpinKind::FromFile : TSpinKind::Drawn;
    const int32_t number = NextSpinNumber();
    if (number < 0) return;
    PlaySpin(number, kind);
}

int32_t TfrmMain::NextSpinNumber() {
    if (!SpinFile) return static_cast<int32_t>(Rng.RandomInt(kWheelNumbers));
    try {
        if (!SpinFile->AtEnd()) return SpinFile->ReadSpin();
        CloseSpinFile();
        StopRun();
        Alert("Fine Estrazione");
    } catch (const TIoError& error) {
        // A file that cannot be read would fail again at every tick: give
        // it up, go back to the random draw and stop the run before saying so.
        DropSpinFile();
        StopRun();
        ShowIoError(error);
    }
    return TSpinFile::kNoSpin;
}

void TfrmMain::ManualSpin(int32_t number) {
    if (SpinLatch.IsHeld()) return;
    const TSpinLatch::TScope spin(SpinLatch);
    PlaySpin(number, TSpinKind::Manual);
}

void TfrmMain::PlaySpin(int32_t number, TSpinKind kind) {
    Undo.RecordBefore(Spins.NumberCount(), Game, Rng, kind);
    const int64_t stakePlayed = Game.Attacking ? Game.Stake : 0;
    Game.CurrentNumber = number;
    ListSpin(kind);
    if (kind == TSpinKind::Manual) Game.ProcessManualSpin();
    else Game.ProcessAutoSpin();
    Undo.RecordAfter(Game, Rng);
    Series.Push(Game.Balance, stakePlayed);
    RefreshFigures();
}

void TfrmMain::ListSpin(TSpinKind kind) {
    Spins.ListSpin(Game.CurrentNumber, kind);
    MarkDisplayDirty();
}

void TfrmMain::RefreshFigures() {
    ShowGame();
    EndGameIfReached();
}

void TfrmMain::ShowGame() {
    Shown = TFiguresView::Of(Game);
    SyncParameterControls();
    MarkDisplayDirty();
}

void TfrmMain::EndGameIfReached() {
    if (HasReachedStopWin(Game)) EndGame("Hai Vinto");
    if (HasReachedStopLoss(Game)) EndGame("Hai perso");
}

void TfrmMain::EndGame(const char* message) {
    StopRun();
    ShowPlainMessage(QString::fromUtf8(message));
    Rng.Randomize();
}

// ---------------------------------------------------------------------------
// The display

void TfrmMain::MarkDisplayDirty() {
    if (!PaintTimer->isActive()) PaintTimer->start();
}

void TfrmMain::PaintDisplay() {
    PaintTimer->stop();
    PaintStreetCells();
    PaintFigures();
    lstEstratti->SyncRows();
    lstTerzine->SyncRows();
    emit DisplayPainted();
}

void TfrmMain::PaintNow() {
    PaintDisplay();
    QCoreApplication::sendPostedEvents(this, QEvent::UpdateRequest);
}

void TfrmMain::PaintStreetCells() {
    const QString stake = QString::number(Shown.Stake);
    for (int street = 1; street <= TGame::kStreets; ++street) {
        TFigureLabel* cell = lblT[street];
        const bool played = Shown.Played[street];
        const QColor colour = played ? PureRed() : QColor(Qt::white);
        if (cell->palette().color(QPalette::Window) != colour) SetBackground(cell, colour);
        cell->SetFigure(played ? stake : QString());
    }
}

void TfrmMain::PaintFigures() {
    lblBoules->SetFigure(QString::number(Shown.SpinCount));
    lblPerdita->SetFigure(QString::number(Shown.MinBalance));
    lblMaxCassa->SetFigure(QString::number(Shown.MaxBalance));
    lblCassa->SetFigure(QString::number(Shown.Balance));
    lblMaxPuntata->SetFigure(QString::number(Shown.MaxStakeSeen));
    lblPartite->SetFigure(QString::number(Shown.AttackCount));
}

// Runs at every refresh, so it writes a control only when what it shows
// differs from the game: a typed but unconfirmed stop level is overwritten,
// as the next refresh always did.
void TfrmMain::SyncParameterControls() {
    const int base = ControlPosition(Game.BaseStake, udBase->minimum(), udBase->maximum());
    if (udBase->value() != base) udBase->setValue(base);
    // Rewriting the stake cap's box runs its text handler, which stores the
    // shown position: a stored cap outside the range becomes its nearest end.
    const int cap = ControlPosition(Game.StakeCap, udMaxPuntata->minimum(), udMaxPuntata->maximum());
    if (udMaxPuntata->value() != cap) udMaxPuntata->setValue(cap);
    const QString stopWin = QString::number(Game.StopWin);
    if (txtStopWin->text() != stopWin) txtStopWin->setText(stopWin);
    const QString stopLoss = QString::number(Game.StopLoss);
    if (txtStoploss->text() != stopLoss) txtStoploss->setText(stopLoss);
    const QSignalBlocker quiet(tb);
    tb->setValue(Game.RiskLevel);
}

// ---------------------------------------------------------------------------
// Run, spins and history commands

void TfrmMain::cmdSimulaClick() {
    tmr->setInterval(sb->value());
    tmr->start();
}

void TfrmMain::cmdStopClick() { StopRun(); }

void TfrmMain::sbChange(int position) { tmr->setInterval(position); }

void TfrmMain::cmdRandomClick() { tmrTimer(); }

void TfrmMain::cmdManClick() {
    const int32_t number = ParseIntOr(TextOf(txtEstratto), -1);
    if (number >= 0 && number < kWheelNumbers) ManualSpin(number);
    txtEstratto->clear();
    txtEstratto->setFocus();
}

// Restores the game exactly as it stood before the newest listed spin; the
// replay behind it is silent, so no message can open.
void TfrmMain::cmdAnnullaClick() {
    if (SpinLatch.IsHeld() || Spins.NumberCount() == 0) return;
    Undo.UndoInto(Game, Spins);
    Spins.RemoveNewest();
    if (!Series.empty()) Series.PopBack();
    ShowGame();
}

void TfrmMain::Azzera1Click() {
    if (SpinLatch.IsHeld()) return;
    Game.ResetGame();
    ClearNumberList();
    Game.SpinCount = 0;
    Series.Restart(Game.SpinCount);
    RefreshFigures();
}

void TfrmMain::ClearNumberList() {
    Spins.ClearNumbers();
    Undo.Clear();
    MarkDisplayDirty();
}

// ---------------------------------------------------------------------------
// Spin list files

void TfrmMain::Importbubles2Click() {
    const QString name = ChooseFileToRead();
    if (name.isEmpty()) return;
    try {
        if (SpinFile) CloseSpinFile();
        if (!QFileInfo(name).isFile()) {
            Notify(QStringLiteral("File ") + name + QStringLiteral(" not found"));
            return;
        }
        ClearNumberList();
        SpinFile.emplace(TSpinFile::Open(LocalPath(name)));
        ImportFileName = name;
    } catch (const TIoError& error) {
        ShowIoError(error);
    }
}

QString TfrmMain::ChooseFileToRead() {
    QFileDialog od(this);
    od.setObjectName(QStringLiteral("od"));
    od.setAcceptMode(QFileDialog::AcceptOpen);
    // A typed name of a missing file is accepted and answered by the import.
    od.setFileMode(QFileDialog::AnyFile);
    if (od.exec() != QDialog::Accepted) return {};
    return od.selectedFiles().value(0);
}

void TfrmMain::CloseSpinFile() {
    std::optional<TSpinFile> file = std::exchange(SpinFile, std::nullopt);
    ImportFileName.clear();
    file->Close();
}

void TfrmMain::DropSpinFile() {
    SpinFile.reset();
    ImportFileName.clear();
}

void TfrmMain::SaveBubles1Click() {
    const QString name = ChooseFileToWrite();
    if (name.isEmpty()) return;
    if (QFileInfo::exists(name) && !ConfirmOverwrite()) return;
    if (!WriteSpinList(name)) return;
    Notify(QStringLiteral("File ") + name + QStringLiteral(" save"));
}

QString TfrmMain::ChooseFileToWrite() {
    QFileDialog sd(this);
    sd.setObjectName(QStringLiteral("sd"));
    sd.setAcceptMode(QFileDialog::AcceptSave);
    sd.setFileMode(QFileDialog::AnyFile);
    sd.setDirectory(QDir::currentPath());
    // The window asks its own question, once.
    sd.setOption(QFileDialog::DontConfirmOverwrite);
    if (sd.exec() != QDialog::Accepted) return {};
    return sd.selectedFiles().value(0);
}

bool TfrmMain::ConfirmOverwrite() {
    QMessageBox question(QMessageBox::Warning, QStringLiteral("Warning"),
                         QStringLiteral("File già presente. Vuoi sostituire?"), QMessageBox::Yes | QMessageBox::No,
                         this);
    return question.exec() != QMessageBox::No;
}

// Written through the program's one save path: a failed save leaves any
// previous file whole, and a symlink keeps pointing at the saved list.
bool TfrmMain::WriteSpinList(const QString& name) {
    try {
        TOutputFile file(LocalPath(name));
        std::string slice;
        slice.reserve(kSaveSliceBytes + 32);
        for (size_t i = 0; i < Spins.NumberCount(); ++i) {
            AppendSpinListLine(slice, Spins.NumberInOrder(i));
            if (slice.size() < kSaveSliceBytes) continue;
            file.Write(slice);
            slice.clear();
        }
        file.Write(slice);
        file.Commit();
        return true;
    } catch (const TIoError& error) {
        ShowIoError(error);
        return false;
    }
}

// ---------------------------------------------------------------------------
// Menu and bottom bar

void TfrmMain::Info1Click() { TfrmInfo::ShowModal(); }

void TfrmMain::Exit1Click() { close(); }

void TfrmMain::Label19Click() {
    QDesktopServices::openUrl(QUrl(QStringLiteral("mailto:") + QString::fromLatin1(kContactAddress)));
}

// ---------------------------------------------------------------------------
// Parameters

void TfrmMain::tbChange(int position) {
    Game.RiskLevel = position;
    SaveSettingsReporting();
}

void TfrmMain::udBaseStep() {
    Game.BaseStake = udBase->value();
    SaveSettingsReporting();
}

void TfrmMain::udMaxPuntataStep() {
    Game.StakeCap = udMaxPuntata->value();
    SaveSettingsReporting();
}

void TfrmMain::txtMaxPuntataChange(const QString& text) {
    const int position = udMaxPuntata->PositionForText(text);
    // A new position rewrites the box, which runs this handler again.
    if (udMaxPuntata->value() != position) udMaxPuntata->setValue(position);
    Game.StakeCap = udMaxPuntata->value();
}

void TfrmMain::cmdSWClick() {
    ConfirmStopLevel(txtStopWin, &TGame::StopWin, "Stop Win salvato", "Il valore di Stop Win non è valido");
}

void TfrmMain::cmdSLClick() {
    ConfirmStopLevel(txtStoploss, &TGame::StopLoss, "Stoploss salvato", "Il valore di Stoploss non è valido");
}

void TfrmMain::ConfirmStopLevel(QLineEdit* box, int32_t TGame::*level, const char* saved, const char* refused) {
    const int32_t value = ParseIntOr(TextOf(box), -1);
    if (value <= 0) {
        Notify(QString::fromUtf8(refused));
        box->setFocus();
        return;
    }
    Game.*level = value;
    // Windows that draw the stop levels follow at the next frame.
    MarkDisplayDirty();
    if (SaveSettingsReporting()) Notify(QString::fromUtf8(saved));
}

bool TfrmMain::SaveSettingsReporting() {
    try {
        SaveSettings(Game, SettingsPath);
        return true;
    } catch (const TIoError& error) {
        ShowIoError(error);
        return false;
    }
}

// ---------------------------------------------------------------------------
// Messages

void TfrmMain::Notify(const QString& text) {
    QApplication::beep();
    ShowPlainMessage(text);
}

void TfrmMain::ShowPlainMessage(const QString& text) { ShowPlainMessageBox(this, text); }

void TfrmMain::ShowFileError(const QString& text) { ShowFileErrorBox(this, text); }

void TfrmMain::ShowIoError(const TIoError& error) { ShowIoErrorBox(this, error); }

} // namespace terzine
