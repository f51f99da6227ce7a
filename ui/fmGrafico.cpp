#include "ui/fmGrafico.h"

#include "ui/fmMain.h"

namespace terzine {

TfrmGrafico::TfrmGrafico(TfrmMain& main) : QWidget(nullptr, Qt::Window), Main(main) {
    setObjectName(QStringLiteral("frmGrafico"));
    setWindowTitle(QStringLiteral("Grafico"));
}

} // namespace terzine
