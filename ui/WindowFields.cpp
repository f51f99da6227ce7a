/*
 * Turns typed text into bounded whole numbers and file names into encoded bytes, groups counts by
 * the default locale, and ties Enter to a button.
 */
#include "ui/WindowFields.h"

#include "core/WholeNumber.h"

#include <QFile>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

#include <string_view>

namespace terzine {

std::optional<uint64_t> WholeNumberField(const QString& text, uint64_t least, uint64_t most) {
    const QByteArray digits = text.trimmed().toLatin1();
    // The view borrows the bytes of `digits`, which must therefore stay a named local.
    const std::optional<uint64_t> value = ParseWholeNumber(
        std::string_view(digits.constData(), static_cast<size_t>(digits.size())), most);
    if (!value || *value < least) return std::nullopt;
    return value;
}

std::string LocalPath(const QString& name) {
    return QFile::encodeName(name).toStdString();
}

QString GroupedCount(uint64_t value) {
    return QLocale().toString(static_cast<qulonglong>(value));
}

void EnterPresses(QWidget& window, QPushButton& button) {
    // Finds only the boxes that exist now, so call it once the window is built.
    for (QLineEdit* box : window.findChildren<QLineEdit*>())
        QObject::connect(box, &QLineEdit::returnPressed, &button, &QPushButton::click);
}

} // namespace terzine
