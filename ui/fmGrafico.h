#pragma once

#include "session/SessionObserver.h"

#include <QWidget>

class QPushButton;
class QTimer;

namespace terzine {

class TBalanceChart;
class TSession;

// The balance chart of the current game, "Grafico": non-modal, beside the
// main window, following the session at most once a frame.
class TfrmGrafico : public QWidget, private TSessionObserver {
    Q_OBJECT
  public:
    explicit TfrmGrafico(const TSession& session);
    ~TfrmGrafico() override;

    TBalanceChart& Chart() const { return *chtCassa; }

  protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void Retranslate();
    void GameChanged() override;
    void SettingChanged(int32_t TGame::* setting, int32_t value) override;
    void FollowGame();
    void cmdSalvaImmagineClick();
    QString ChooseImageFile();
    void SaveImage(const QString& name);

    const TSession& Session;
    QTimer* FollowTimer = nullptr;
    TBalanceChart* chtCassa = nullptr;
    QPushButton* cmdTutto = nullptr;
    QPushButton* cmdSalvaImmagine = nullptr;
};

} // namespace terzine
