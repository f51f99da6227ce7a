#pragma once

#include <QObject>
#include <QPointer>

class QAction;
class QMenu;

namespace terzine {

class TfrmConfronto;
class TfrmGrafico;
class TfrmStudio;
class TSession;

// The non-modal windows opened from the main window's menu, one instance
// each: choosing an entry again raises the open window. They live apart from
// the main window's own code, which only makes room for their entries.
class TSideWindows : public QObject {
    Q_OBJECT
  public:
    // Adds "Grafico" (G, Ctrl+G), "Studio" (T, Ctrl+T) and "Confronto" (C,
    // Ctrl+K) to `menu`; the windows show `session` and live as long as
    // `owner`.
    // Only "Confronto" changes the session: its settings, through the
    // session's own operation.
    TSideWindows(TSession& session, QWidget& owner, QMenu& menu);
    ~TSideWindows() override;

    // Open (or raise) a window; the window, for tests.
    TfrmGrafico& ShowGrafico();
    TfrmStudio& ShowStudio();
    TfrmConfronto& ShowConfronto();
    TfrmGrafico* Grafico() const;
    TfrmStudio* Studio() const;
    TfrmConfronto* Confronto() const;

    // Sets the menu entries' texts in the window's language.
    void Retranslate();
    // Closes every open window, as its own close button does; they are
    // destroyed with the owner.
    void CloseAll();

  private:
    TSession& Session;
    QAction* GraficoAction = nullptr;
    QAction* StudioAction = nullptr;
    QAction* ConfrontoAction = nullptr;
    QPointer<TfrmGrafico> GraficoWindow;
    QPointer<TfrmStudio> StudioWindow;
    QPointer<TfrmConfronto> ConfrontoWindow;
};

} // namespace terzine
