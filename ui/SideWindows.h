#pragma once

#include <QObject>
#include <QPointer>

class QAction;
class QMenu;

namespace terzine {

class TfrmGrafico;
class TfrmStudio;
class TSession;

// The non-modal windows opened from the main window's menu, one instance
// each: choosing an entry again raises the open window. They live apart from
// the main window's own code, which only makes room for their entries.
class TSideWindows : public QObject {
    Q_OBJECT
public:
    // Adds "Grafico" (Ctrl+G) and "Studio" (Ctrl+T) to `menu`; the windows
    // show `session` and live as long as `owner`.
    TSideWindows(const TSession& session, QWidget& owner, QMenu& menu);
    ~TSideWindows() override;

    // Open (or raise) a window; the window, for tests.
    TfrmGrafico& ShowGrafico();
    TfrmStudio& ShowStudio();
    TfrmGrafico* Grafico() const;
    TfrmStudio* Studio() const;

    // Sets the menu entries' texts in the window's language.
    void Retranslate();

private:
    const TSession& Session;
    QAction* GraficoAction = nullptr;
    QAction* StudioAction = nullptr;
    QPointer<TfrmGrafico> GraficoWindow;
    QPointer<TfrmStudio> StudioWindow;
};

} // namespace terzine
