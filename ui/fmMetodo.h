#pragma once

#include <QDialog>

#include <cstdint>

class QPushButton;
class QTextEdit;

namespace terzine {

// "Come si gioca": how the method plays, for a player. The streets, when
// the automatic method attacks, how the stake moves, the manual method and
// its recovery, the stops, the figures of the main window, and a table of
// the exact answers at the default settings that shows what the risk level
// changes. It lives for one showing only.
class TfrmMetodo : public QDialog {
    Q_OBJECT
  public:
    // The spins after which the table's games count as unfinished:
    // terzine-sim exact's default.
    static constexpr uint64_t kFiguresMaxSpins = 100000;

    explicit TfrmMetodo(QWidget* parent = nullptr);

    // Creates the window, shows it modally and destroys it once closed.
    static void ShowModal();

  private:
    static QString Html();

    QTextEdit* txtMetodo;
    QPushButton* cmdClose;
};

} // namespace terzine
