#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace terzine {

class TIoError;

// The program's message boxes, shared by every window: modal, centred on
// the parent, captioned with the application title.

// No icon, one "OK" button.
void ShowPlainMessageBox(QWidget* parent, const QString& text);
// The error icon: a file operation failed; the text names the file and the
// system's reason.
void ShowFileErrorBox(QWidget* parent, const QString& text);
void ShowIoErrorBox(QWidget* parent, const TIoError& error);
// The file to write, chosen in a save dialog (among `filters` when given,
// the chosen one in `chosenFilter`). An existing file is replaced only when
// the one question (a warning captioned "Warning", "&Yes" and "&No") says
// so. Empty when cancelled or declined.
QString ChooseFileToWrite(QWidget* parent, const QStringList& filters = {},
                          QString* chosenFilter = nullptr);

} // namespace terzine
