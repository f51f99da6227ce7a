#include "ui/Messages.h"

#include "core/TextFile.h"
#include "ui/WindowLook.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QMessageBox>

namespace terzine {

void ShowPlainMessageBox(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, kApplicationTitle, text, QMessageBox::Ok, parent);
    box.exec();
}

void ShowFileErrorBox(QWidget* parent, const QString& text) {
    QMessageBox box(QMessageBox::Critical, kApplicationTitle, text, QMessageBox::Ok, parent);
    box.exec();
}

bool AskToReplaceFile(QWidget* parent) {
    QMessageBox question(QMessageBox::Warning, QCoreApplication::translate("Messages", "Warning"),
                         QCoreApplication::translate("Messages", "File già presente. Vuoi sostituire?"),
                         QMessageBox::Yes | QMessageBox::No, parent);
    // The window's own captions, which Qt's translation must not replace.
    question.button(QMessageBox::Yes)->setText(QCoreApplication::translate("Messages", "&Yes"));
    question.button(QMessageBox::No)->setText(QCoreApplication::translate("Messages", "&No"));
    return question.exec() != QMessageBox::No;
}

void ShowIoErrorBox(QWidget* parent, const TIoError& error) {
    ShowFileErrorBox(parent, QString::fromLocal8Bit(error.what()));
}

} // namespace terzine
