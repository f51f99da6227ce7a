#pragma once

// What the windows that play studies read from their fields and write in
// their texts: whole numbers typed, file names for the engine, counts
// grouped as the language groups them.

#include <QString>

class QPushButton;
class QWidget;

#include <cstdint>
#include <optional>
#include <string>

namespace terzine {

// Digits only, blanks around them allowed, from `least` to `most`.
std::optional<uint64_t> WholeNumberField(const QString& text, uint64_t least, uint64_t most);

// A chosen file's name as the engine opens it.
std::string LocalPath(const QString& name);

// "10.000" in Italian, "10,000" in English.
QString GroupedCount(uint64_t value);

// Enter in any of the window's boxes presses `button`, as a dialog's
// default button is pressed; a window that is no dialog does not do it.
void EnterPresses(QWidget& window, QPushButton& button);

} // namespace terzine
