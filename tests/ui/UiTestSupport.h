#pragma once

#include "ui/fmMain.h"

#include <QApplication>
#include <QEventLoop>
#include <QJsonObject>
#include <QList>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QtWidgets>

#include <functional>
#include <memory>
#include <optional>

namespace terzine {
class TWindowStudy;
}

namespace terzine::test {

// A settings folder of the test's own, made the program's XDG_CONFIG_HOME.
class TSettingsFolder {
  public:
    enum class TStart { First, Later };
    explicit TSettingsFolder(TStart start = TStart::Later);

    QString Folder() const { return Dir.path(); }
    QString FilePath() const;
    bool FileExists() const;
    void Write(const QByteArray& content) const;
    void WriteValues(int stopWin, int stopLoss, int baseStake, int stakeCap, int riskLevel) const;
    // The usual settings with stop levels out of reach, so that no end of
    // game interrupts what the test plays.
    void WriteFarStopLevels() const;
    QByteArray Read() const;
    // The value on line `line` (1..6) of the file, if it has one.
    std::optional<int> Value(int line) const;

  private:
    QTemporaryDir Dir;
};

// What a modal window showed when it opened.
struct TModalSeen {
    QString Kind; // class name
    QString Title;
    QString Text; // a message box's text, a dialog's object name
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QStringList Buttons;
    bool MainWindowShown = false;
};

// Answers every modal window as it opens (polled from a timer, so it runs
// inside the window's own event loop) and records what it showed. Queued
// answers are used in order; without one, a message box gets its OK (or
// escape) button, the information window its "Chiudi" and a file dialog is
// cancelled.
class TModalAnswerer : public QObject {
  public:
    using TAnswer = std::function<void(QWidget*)>;

    TModalAnswerer();

    void Then(TAnswer answer) { Queue.append(std::move(answer)); }
    void ThenChooseFile(const QString& path);
    void ThenPress(QMessageBox::StandardButton button);

    // Every modal window seen, file dialogs included.
    const QList<TModalSeen>& Seen() const { return Records; }
    // The message boxes and information windows seen, and their texts.
    QList<TModalSeen> Boxes() const;
    QStringList Texts() const;
    void Forget() { Records.clear(); }
    bool AllAnswersUsed() const { return Queue.isEmpty(); }

  private:
    void Poll();
    static void AnswerByDefault(QWidget* modal);

    QTimer Timer;
    QList<TAnswer> Queue;
    QList<TModalSeen> Records;
    QPointer<QWidget> Answered;
    bool Busy = false;
};

// What a window test starts from: a settings folder and a modal answerer of
// its own, then the main window on them. A test class derives from it after
// QObject and calls Prepare from init and TearDown from cleanup.
class TWindowFixture {
  protected:
    // A settings folder holding the usual settings, and the answerer.
    void Prepare();
    // The main window on the settings file as it now stands, shown.
    void OpenWindow();
    // The same, made the active window; false when it never became so.
    bool OpenActiveWindow();
    // Runs go on through attacks instead of stopping at each.
    void KeepRunningAtAttacks();
    // The window first: none of its boxes may outlive the answerer.
    void CloseWindow() { WindowPtr.reset(); }
    void TearDown();

    TfrmMain& Window() { return *WindowPtr; }
    const TSession& Session() { return WindowPtr->Session(); }
    const TGame& Game() { return Session().Game(); }

    std::unique_ptr<TSettingsFolder> Settings;
    std::unique_ptr<TModalAnswerer> Answerer;
    std::unique_ptr<TfrmMain> WindowPtr;
};

// Finds a control by name; fails the test when it is missing.
template <typename T> T* Control(const QObject& root, const char* name) {
    T* found = root.findChild<T*>(QString::fromLatin1(name));
    if (!found) qFatal("control %s not found", name);
    return found;
}

// The keypad button that shows `number`.
QAbstractButton* KeypadButton(const TfrmMain& window, int number);
void ClickNumbers(const TfrmMain& window, std::initializer_list<int> numbers);

// The game's fields that an undo restores (everything but the settings).
std::vector<int64_t> PlayFields(const TGame& game);

// The texts a person reads on a window and its menus, by control: labels,
// buttons, check boxes, menus and menu entries. Figures, numbers and blank
// texts are left out.
QMap<QString, QString> ShownCaptions(const QWidget& root);
// A caption that reads the same in Italian and English ("Start", "About").
bool ReadsTheSameInBoth(const QString& caption);

// Runs the event loop as the program does until `done` holds or
// `timeoutMs` has passed, and says whether `done` holds. QTRY's waits sleep
// between passes, which would slow the window's 1 ms run tenfold; the
// timeout only guards against a hang, so give it generously.
bool RunEventLoopUntil(const std::function<bool()>& done, int timeoutMs);

// Runs the event loop until `done` holds, looked at again each time `sender`
// emits `signal`. It sets no time of its own: a test whose event never comes
// is stopped by ctest's timeout, as a hang.
template <typename TSender, typename TSignal>
void AwaitSignalUntil(const TSender& sender, TSignal signal, const std::function<bool()>& done) {
    QEventLoop loop;
    QObject::connect(&sender, signal, &loop, [&] {
        if (done()) loop.quit();
    });
    if (!done()) loop.exec();
}

// Runs `program` with `args` to its end; stops the test unless it succeeds.
QByteArray RunProgram(const QString& program, const QStringList& args);

// A message box answered with its default button.
void ClickDefault(QWidget* modal);

// Plays `goneOn`'s study again, never stopped, and compares the two: the
// text report aside from its time and where it went on from, the JSON aside
// from its performance, and the CSV (saved in `folder`) byte for byte.
void CompareWithNeverStopped(const TWindowStudy& goneOn, const QString& folder);

// A JSON report read whole; stops the test when it is no JSON.
QJsonObject ParseReport(const QByteArray& text);
// A report without the figures that depend on the machine and the moment,
// a sweep's cells' own included.
QJsonObject WithoutTimings(QJsonObject report);

// Writes a file byte for byte.
void WriteBytes(const QString& path, const QByteArray& bytes);
QByteArray ReadBytes(const QString& path);

} // namespace terzine::test
