/*
 * Builds the program's icon from its built-in pictures in three sizes and gives the application
 * that icon, its title and its desktop entry name.
 */
#include "ui/AppIdentity.h"

#include <QApplication>

namespace terzine {

QIcon ApplicationIcon() {
    QIcon icon;
    for (const int size : {48, 128, 256})
        icon.addFile(QStringLiteral(":/icons/terzine-%1.png").arg(size), QSize(size, size));
    return icon;
}

void SetApplicationIdentity() {
    QApplication::setApplicationName(kApplicationTitle);
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kDesktopFileName));
    QApplication::setWindowIcon(ApplicationIcon());
}

} // namespace terzine
