#pragma once

#include <QIcon>
#include <QString>

namespace terzine {

// The application title: the caption of every message box. Its trailing
// blank belongs to it.
inline const QString kApplicationTitle = QStringLiteral("Morlan by Terzine ");

// The name of the installed desktop entry (without ".desktop"): desktops
// match the running window to its menu entry, icon and launcher by it.
inline constexpr const char* kDesktopFileName = "org.example.Terzine";

// The program's icon at the sizes the icon theme gets, built into the
// program so the window has it wherever it runs from.
QIcon ApplicationIcon();

// Names the running application, its desktop entry and every window's icon.
// Call it once the application object exists.
void SetApplicationIdentity();

} // namespace terzine
