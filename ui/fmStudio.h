#pragma once

#include <QWidget>

namespace terzine {

class TfrmMain;

// A Monte Carlo study of the game's current settings, "Studio".
class TfrmStudio : public QWidget {
    Q_OBJECT
public:
    explicit TfrmStudio(TfrmMain& main);

private:
    TfrmMain& Main;
};

} // namespace terzine
