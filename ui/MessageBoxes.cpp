// The program's message boxes, captioned with the application title.
#include "ui/MessageBoxes.h"

#include "core/TextFile.h"
#include "ui/AppIdentity.h"

#include <QMessageBox>

namespace terzine {

void ShowPlainMessageBox(QWidget* parent, const QString& text) {
    // The box lives on the stack: exec() returns only once the user has closed it.
    QMessageBox box(QMessageBox::NoIcon, kApplicationTitle, text, QMessageBox::Ok, parent);
    box.exec();
}

void ShowFileErrorBox(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Critical, kApplicationTitle, text, QMessageBox::Ok, parent);
    box.exec();
}

void ShowIoErrorBox(QWidget* parent, const TIoError& error) {
    // The message is read in the system's 8-bit encoding, not as Latin-1 or UTF-8 by assumption.
    ShowFileErrorBox(parent, QString::fromLocal8Bit(error.what()));
}

} // namespace terzine
