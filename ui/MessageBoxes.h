// The message boxes every window shows, apart from the save dialog, so a
// window that only tells the user something needs nothing of file choosing.
#pragma once

#include <QString>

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

} // namespace terzine
