#include "ui/SideWindows.h"

#include "ui/fmGrafico.h"
#include "ui/fmStudio.h"

#include <QAction>
#include <QMenu>

namespace terzine {
namespace {

template <typename TWindow> TWindow& ShowOne(QPointer<TWindow>& window, const TSession& session) {
    // A window of its own (no parent widget), so it can stand beside the
    // main window; the main window still owns it through its lifetime.
    if (!window) {
        window = new TWindow(session);
        window->setAttribute(Qt::WA_DeleteOnClose, false);
    }
    window->show();
    window->raise();
    window->activateWindow();
    return *window;
}

} // namespace

TSideWindows::TSideWindows(const TSession& session, QWidget& owner, QMenu& menu)
    : QObject(&owner), Session(session) {
    GraficoAction = menu.addAction(QString());
    GraficoAction->setObjectName(QStringLiteral("Grafico1"));
    GraficoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
    connect(GraficoAction, &QAction::triggered, this, [this] { ShowGrafico(); });
    StudioAction = menu.addAction(QString());
    StudioAction->setObjectName(QStringLiteral("Studio1"));
    StudioAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_T));
    connect(StudioAction, &QAction::triggered, this, [this] { ShowStudio(); });
}

void TSideWindows::Retranslate() {
    GraficoAction->setText(tr("Grafico"));
    StudioAction->setText(tr("Studio"));
}

TSideWindows::~TSideWindows() {
    delete GraficoWindow;
    delete StudioWindow;
}

TfrmGrafico* TSideWindows::Grafico() const { return GraficoWindow.data(); }

TfrmStudio* TSideWindows::Studio() const { return StudioWindow.data(); }

TfrmGrafico& TSideWindows::ShowGrafico() { return ShowOne(GraficoWindow, Session); }

TfrmStudio& TSideWindows::ShowStudio() { return ShowOne(StudioWindow, Session); }

} // namespace terzine
