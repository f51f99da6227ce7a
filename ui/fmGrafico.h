#pragma once

#include <QWidget>

namespace terzine {

class TfrmMain;

// The balance chart of the current game, "Grafico".
class TfrmGrafico : public QWidget {
    Q_OBJECT
public:
    explicit TfrmGrafico(TfrmMain& main);

private:
    TfrmMain& Main;
};

} // namespace terzine
