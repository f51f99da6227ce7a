/*
 * Adds three entries to a menu and opens a separate window for each, building it the first time it
 * is asked for and reusing it afterwards. A triggered action runs its Show method, which hands the
 * matching pointer to one shared helper. The entries start without text, so Retranslate has to run
 * before they can be read.
 */
#include "ui/SideWindows.h"

#include "ui/fmConfronto.h"
#include "ui/fmGrafico.h"
#include "ui/fmStudio.h"

#include <QAction>
#include <QMenu>

#include <utility>

namespace terzine {
namespace {

// The QPointer is passed by reference so that the new window is stored in the caller's field. It
// turns null if the window is destroyed elsewhere, and the next call then builds another.
template <typename TWindow, typename TShown>
TWindow& ShowOne(QPointer<TWindow>& window, TShown& session) {
    // A window of its own (no parent widget), so it can stand beside the
    // main window; the main window still owns it through its lifetime.
    if (!window) {
        window = new TWindow(session);
        // Closing only hides the window, so reopening it brings back the same object with its
        // state.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    window->show();
    // For a window already open, show() changes nothing; raising and activating bring it forward.
    window->raise();
    window->activateWindow();
    return *window;
}

} // namespace

TSideWindows::TSideWindows(TSession& session, QWidget& owner, QMenu& menu)
    : QObject(&owner), Session(session) {
    GraficoAction = menu.addAction(QString());
    GraficoAction->setObjectName(QStringLiteral("Grafico1"));
    GraficoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    // Passing `this` as context drops the connection when this object is destroyed.
    connect(GraficoAction, &QAction::triggered, this, [this] { ShowGrafico(); });
    StudioAction = menu.addAction(QString());
    StudioAction->setObjectName(QStringLiteral("Studio1"));
    StudioAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    connect(StudioAction, &QAction::triggered, this, [this] { ShowStudio(); });
    ConfrontoAction = menu.addAction(QString());
    ConfrontoAction->setObjectName(QStringLiteral("Confronto1"));
    ConfrontoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_K));
    connect(ConfrontoAction, &QAction::triggered, this, [this] { ShowConfronto(); });
}

void TSideWindows::Retranslate() {
    GraficoAction->setText(tr("&Grafico"));
    StudioAction->setText(tr("S&tudio"));
    ConfrontoAction->setText(tr("&Confronto"));
}

// The windows have no parent to delete them, so it is done here; one never opened is null, which
// delete accepts.
TSideWindows::~TSideWindows() {
    delete GraficoWindow;
    delete StudioWindow;
    delete ConfrontoWindow;
}

void TSideWindows::CloseAll() {
    for (QWidget* window :
         std::initializer_list<QWidget*>{GraficoWindow, StudioWindow, ConfrontoWindow})
        if (window) window->close();
}

TfrmGrafico* TSideWindows::Grafico() const {
    return GraficoWindow.data();
}

TfrmStudio* TSideWindows::Studio() const {
    return StudioWindow.data();
}

TfrmConfronto* TSideWindows::Confronto() const {
    return ConfrontoWindow.data();
}

TfrmGrafico& TSideWindows::ShowGrafico() {
    // The const view keeps this window from changing the session; ShowConfronto passes it mutable.
    return ShowOne(GraficoWindow, std::as_const(Session));
}

TfrmStudio& TSideWindows::ShowStudio() {
    return ShowOne(StudioWindow, std::as_const(Session));
}

TfrmConfronto& TSideWindows::ShowConfronto() {
    return ShowOne(ConfrontoWindow, Session);
}

} // namespace terzine
