#pragma once

#include <QObject>
#include <QPointer>

class QAction;
class QMenu;

namespace terzine {

class TfrmGrafico;
class TfrmStudio;
class TfrmMain;

// The non-modal windows opened from the main window's menu, one instance
// each: choosing an entry again raises the open window. They live apart from
// the main window's own code, which only makes room for their entries.
class TSideWindows : public QObject {
    Q_OBJECT
public:
    // Adds "Grafico" (Ctrl+G) and "Studio" (Ctrl+T) to `menu`.
    TSideWindows(TfrmMain& main, QMenu& menu);
    ~TSideWindows() override;

    // Open (or raise) a window; the window, for tests.
    TfrmGrafico& ShowGrafico();
    TfrmStudio& ShowStudio();
    TfrmGrafico* Grafico() const;
    TfrmStudio* Studio() const;

private:
    TfrmMain& Main;
    QAction* GraficoAction = nullptr;
    QAction* StudioAction = nullptr;
    QPointer<TfrmGrafico> GraficoWindow;
    QPointer<TfrmStudio> StudioWindow;
};

} // namespace terzine
