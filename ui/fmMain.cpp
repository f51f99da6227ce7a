#include "ui/fmMain.h"

#include "ui/GameTexts.h"

#include "core/Text.h"
#include "core/Wheel.h"
#include "settings/Settings.h"
#include "ui/Controls.h"
#include "ui/FramePace.h"
#include "ui/MessageBoxes.h"
#include "ui/SaveFileDialog.h"
#include "ui/SideWindows.h"
#include "ui/SpinListView.h"
#include "ui/WindowColours.h"
#include "ui/fmInfo.h"
#include "ui/fmMetodo.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QFile>
#include <QFileDialog>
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

// The session takes file names as bytes in the system's encoding; SpinFileName converts the other
// way.
std::string LocalPath(const QString& name) {
    return QFile::encodeName(name).toStdString();
}

std::string TextOf(const QLineEdit* box) {
    return box->text().toStdString();
}

} // namespace

// The session receives this window as its host while the window is still being built, so it is
// started only in FormCreate, after BuildWindow.
TfrmMain::TfrmMain(QWidget* parent) : QMainWindow(parent), GameSession(*this, SettingsFilePath()) {
    GameSession.AddObserver(*this);
    tmr = new QTimer(this);
    tmr->setObjectName(QStringLiteral("tmr"));
    // Qt's default coarse timer may be off by about 5 percent; the precise one aims at the
    // millisecond.
    tmr->setTimerType(Qt::PreciseTimer);
    connect(tmr, &QTimer::timeout, this, &TfrmMain::tmrTimer);

    PaintTimer = new QTimer(this);
    PaintTimer->setObjectName(QStringLiteral("tmrPaint"));
    PaintTimer->setSingleShot(true);
    PaintTimer->setInterval(kFrameMilliseconds);
    connect(PaintTimer, &QTimer::timeout, this, &TfrmMain::PaintDisplay);

    BuildWindow();
    FormCreate();
}

// The side windows watch the session, so they go before it.
TfrmMain::~TfrmMain() {
    // Deleted by hand because Qt would delete child objects only in the base class destructor,
    // after the member GameSession is already gone.
    delete Side;
}

// ---------------------------------------------------------------------------
// Start-up

void TfrmMain::FormCreate() {
    GameSession.Start([this] { ShowFirstStartInfo(); });
    // Paints directly, so the first display does not wait for the frame timer.
    PaintDisplay();
}

void TfrmMain::ShowFirstStartInfo() {
    QApplication::beep();
    TfrmInfo::ShowModal();
}

// ---------------------------------------------------------------------------
// The game's host

void TfrmMain::StopRun() {
    tmr->stop();
}

bool TfrmMain::PauseOnAttack() {
    // Read at the moment of the question, so ticking the box during a run counts from the next
    // one.
    return chkFerma->isChecked();
}

void TfrmMain::Alert(const char* text) {
    // Differs from ShowMessage only by the beep that Notify adds.
    Notify(GameText(text));
}

void TfrmMain::ShowMessage(const char* text) {
    ShowPlainMessage(GameText(text));
}

// ---------------------------------------------------------------------------
// What the session tells

// The list shows a spin while its procedure may wait in a message box.
void TfrmMain::SpinListed(TSpinKind, int32_t) {
    // Shown is not renewed here: the next paint brings the list up to date, but the figures stay
    // as they were at the last GameChanged.
    MarkDisplayDirty();
}

void TfrmMain::NumbersCleared() {
    MarkDisplayDirty();
}

void TfrmMain::SettingChanged(int32_t TGame::*, int32_t) {
    MarkDisplayDirty();
}

void TfrmMain::GameChanged() {
    ShowGame();
}

void TfrmMain::ShowGame() {
    // Later paints use this copy, so all figures and street cells belong to the same moment of the
    // game.
    Shown = TFiguresView::Of(GameSession.Game());
    SyncStopLevelBoxes();
    MarkDisplayDirty();
}

// ---------------------------------------------------------------------------
// The display

void TfrmMain::MarkDisplayDirty() {
    // A paint already due is left alone; restarting the timer at every spin would postpone it for
    // as long as spins arrive faster than frames.
    if (!PaintTimer->isActive()) PaintTimer->start();
}

void TfrmMain::PaintDisplay() {
    // FormCreate and PaintNow come here without the timer, so a paint still pending is dropped as
    // already done.
    PaintTimer->stop();
    // With the figures, at most once a frame: writing the controls at every
    // spin of a fast run cost it a tenth of its spins.
    SyncParameterControls();
    PaintStreetCells();
    PaintFigures();
    lstEstratti->SyncRows();
    lstTerzine->SyncRows();
    // Sent last, when the controls and both lists hold the new values.
    emit DisplayPainted();
}

void TfrmMain::PaintNow() {
    PaintDisplay();
    // Changed widgets only post a request to repaint; delivering it here draws them before the
    // method returns instead of at the next pass of the event loop.
    QCoreApplication::sendPostedEvents(this, QEvent::UpdateRequest);
}

void TfrmMain::PaintStreetCells() {
    const QString stake = QString::number(Shown.Stake);
    // Streets are numbered from 1, and both arrays are indexed by that number. With a stake of 5
    // and only street 3 played, cell 3 shows 5 on red and the others are white and empty.
    for (int street = 1; street <= TGame::kStreets; ++street) {
        TFigureLabel* cell = lblT[street];
        const bool played = Shown.Played[street];
        const QColor colour = played ? PureRed() : QColor(Qt::white);
        // Setting a palette causes a repaint, so a cell that already has its colour is skipped.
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

// Runs at every painted refresh, so it writes a control only when what it
// shows differs from the game: a typed but unconfirmed stop level is
// overwritten, as the next refresh always did.
void TfrmMain::SyncParameterControls() {
    const TGame& game = GameSession.Game();
    const int base = ControlPosition(game.BaseStake, udBase->minimum(), udBase->maximum());
    if (udBase->value() != base) udBase->setValue(base);
    // Rewriting the stake cap's box runs its text handler, which stores the
    // shown position: a stored cap outside the range becomes its nearest end.
    const int cap =
        ControlPosition(game.StakeCap, udMaxPuntata->minimum(), udMaxPuntata->maximum());
    if (udMaxPuntata->value() != cap) udMaxPuntata->setValue(cap);
    SyncStopLevelBoxes();
    // Keeps the refresh from passing for a move of the slider by the user, which tbChange would
    // store and save.
    const QSignalBlocker quiet(tb);
    tb->setValue(game.RiskLevel);
}

void TfrmMain::SyncStopLevelBoxes() {
    const TGame& game = GameSession.Game();
    const QString stopWin = QString::number(game.StopWin);
    // setText moves the caret and clears the selection and the undo history, so a box that already
    // shows the level is not touched.
    if (txtStopWin->text() != stopWin) txtStopWin->setText(stopWin);
    const QString stopLoss = QString::number(game.StopLoss);
    if (txtStoploss->text() != stopLoss) txtStoploss->setText(stopLoss);
}

// ---------------------------------------------------------------------------
// Run, spins and history commands

void TfrmMain::tmrTimer() {
    GameSession.AutoSpin();
}

void TfrmMain::cmdSimulaClick() {
    // The position is the pause between spins in milliseconds: at 250 the run aims at four spins a
    // second, the first after one full pause. A click during a run restarts the pause.
    tmr->setInterval(sb->value());
    tmr->start();
}

void TfrmMain::cmdStopClick() {
    StopRun();
}

void TfrmMain::sbChange(int position) {
    // On a running timer this starts the wait again with the new length; a stopped timer stays
    // stopped.
    tmr->setInterval(position);
}

void TfrmMain::cmdRandomClick() {
    // Plays one spin by the same path as a tick of the run, whether or not a run is on.
    tmrTimer();
}

void TfrmMain::cmdManClick() {
    // Text that is not a number becomes -1 and fails the range check like any number off the
    // wheel. Such input is dropped without a message, and the box is cleared for the next number
    // either way.
    const int32_t number = ParseIntOr(TextOf(txtEstratto), -1);
    if (number >= 0 && number < static_cast<int32_t>(kWheelNumbers)) GameSession.ManualSpin(number);
    txtEstratto->clear();
    txtEstratto->setFocus();
}

void TfrmMain::cmdAnnullaClick() {
    GameSession.UndoSpin();
}

void TfrmMain::Azzera1Click() {
    GameSession.NewGame();
}

// ---------------------------------------------------------------------------
// Spin list files

void TfrmMain::Importbubles2Click() {
    const QString name = ChooseFileToRead();
    if (name.isEmpty()) return;
    // Only a missing file is answered here; the other results of the import pass without a message
    // from this handler.
    if (GameSession.Import(LocalPath(name)) == TSession::TImport::NotAFile)
        Notify(tr("File %1 not found").arg(name));
}

QString TfrmMain::SpinFileName() const {
    return QFile::decodeName(GameSession.SpinFileName().c_str());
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

void TfrmMain::SaveBubles1Click() {
    const QString name = ChooseFileToWrite(this);
    if (name.isEmpty()) return;
    // The confirmation below is given only for a list really saved.
    if (!GameSession.SaveList(LocalPath(name))) return;
    Notify(tr("File %1 save").arg(name));
}

// ---------------------------------------------------------------------------
// Menu and bottom bar

void TfrmMain::Info1Click() {
    TfrmInfo::ShowModal();
}

void TfrmMain::Metodo1Click() {
    TfrmMetodo::ShowModal();
}

void TfrmMain::Exit1Click() {
    close();
}

// Side windows are windows of their own, which would keep the program
// running, unreachable, after its main window: they close with it, so the
// program ends as after any exit.
void TfrmMain::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    if (event->isAccepted()) Side->CloseAll();
}

void TfrmMain::Label19Click() {
    QDesktopServices::openUrl(
        QUrl(QStringLiteral("mailto:") + QString::fromLatin1(kContactAddress)));
}

// ---------------------------------------------------------------------------
// Parameters

void TfrmMain::tbChange(int position) {
    ChangeAndSave(&TGame::RiskLevel, position);
}

void TfrmMain::udBaseStep() {
    ChangeAndSave(&TGame::BaseStake, udBase->value());
}

void TfrmMain::udMaxPuntataStep() {
    ChangeAndSave(&TGame::StakeCap, udMaxPuntata->value());
}

// The member pointer picks the field, so the slider and both stake controls share this path. The
// value goes into the game first and the settings are saved after it.
void TfrmMain::ChangeAndSave(int32_t TGame::*setting, int32_t value) {
    GameSession.ChangeSetting(setting, value);
    GameSession.SaveSettings();
}

void TfrmMain::txtMaxPuntataChange(const QString& text) {
    const int position = udMaxPuntata->PositionForText(text);
    // A new position rewrites the box, which runs this handler again.
    if (udMaxPuntata->value() != position) udMaxPuntata->setValue(position);
    // Typing changes the cap in the game but does not save it, unlike udMaxPuntataStep. The
    // control's own value is stored, so game and control agree even if the typed text was out of
    // range.
    GameSession.ChangeSetting(&TGame::StakeCap, udMaxPuntata->value());
}

void TfrmMain::cmdSWClick() {
    ConfirmStopLevel(txtStopWin, &TGame::StopWin, tr("Stop Win salvato"),
                     tr("Il valore di Stop Win non è valido"));
}

void TfrmMain::cmdSLClick() {
    ConfirmStopLevel(txtStoploss, &TGame::StopLoss, tr("Stoploss salvato"),
                     tr("Il valore di Stoploss non è valido"));
}

void TfrmMain::ConfirmStopLevel(QLineEdit* box, int32_t TGame::*level, const QString& saved,
                                const QString& refused) {
    // One test refuses every bad entry: "abc" falls back to -1, and "0" and "-5" are not above
    // zero. The game's level is then unchanged and the box gets the focus for another try.
    const int32_t value = ParseIntOr(TextOf(box), -1);
    if (value <= 0) {
        Notify(refused);
        box->setFocus();
        return;
    }
    GameSession.ChangeSetting(level, value);
    // The new level already holds in the game even if saving fails; only the confirmation depends
    // on the save.
    if (GameSession.SaveSettings()) Notify(saved);
}

// ---------------------------------------------------------------------------
// Messages

void TfrmMain::Notify(const QString& text) {
    // The beep comes first, so that it sounds as the message appears and not after it is closed.
    QApplication::beep();
    ShowPlainMessage(text);
}

void TfrmMain::ShowPlainMessage(const QString& text) {
    ShowPlainMessageBox(this, text);
}

void TfrmMain::ShowFileError(const QString& text) {
    ShowFileErrorBox(this, text);
}

void TfrmMain::ShowFileWithoutSpins(const std::string& path) {
    Notify(
        tr("%1: nessuna riga contiene un numero da 0 a 36.").arg(QFile::decodeName(path.c_str())));
}

void TfrmMain::ShowIoError(const TIoError& error) {
    ShowIoErrorBox(this, error);
}

} // namespace terzine
