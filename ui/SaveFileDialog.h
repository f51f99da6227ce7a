// Choosing a file to write, with its one question before replacing a file:
// the windows that save something share it.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace terzine {

// The file to write, chosen in a save dialog (among `filters` when given,
// the chosen one in `chosenFilter`). An existing file is replaced only when
// the one question (a warning captioned "Warning", "&Yes" and "&No") says
// so. Empty when cancelled or declined.
QString ChooseFileToWrite(QWidget* parent, const QStringList& filters = {},
                          QString* chosenFilter = nullptr);

} // namespace terzine
