#include "ui/fmStudio.h"

#include "ui/fmMain.h"

namespace terzine {

TfrmStudio::TfrmStudio(TfrmMain& main) : QWidget(nullptr, Qt::Window), Main(main) {
    setObjectName(QStringLiteral("frmStudio"));
    setWindowTitle(QStringLiteral("Studio"));
}

} // namespace terzine
