#pragma once

#include <QWidget>

class QPushButton;

namespace terzine {

class TBalanceChart;
class TfrmMain;

// The balance chart of the current game, "Grafico": non-modal, beside the
// main window, following the game at every refresh of the main display.
class TfrmGrafico : public QWidget {
    Q_OBJECT
  public:
    explicit TfrmGrafico(TfrmMain& main);

    TBalanceChart& Chart() const { return *chtCassa; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void FollowGame();
    void cmdSalvaImmagineClick();
    QString ChooseImageFile();
    void SaveImage(const QString& name);

    TfrmMain& Main;
    TBalanceChart* chtCassa = nullptr;
    QPushButton* cmdTutto = nullptr;
    QPushButton* cmdSalvaImmagine = nullptr;
};

} // namespace terzine
