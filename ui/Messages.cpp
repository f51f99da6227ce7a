/*
 * Shows modal message boxes and lets the user choose a file to write. ChooseFileToWrite runs the
 * save dialog, then asks its own question if the chosen file exists, and returns a name only when
 * both are accepted. It writes nothing itself: the caller opens the file.
 */
#include "ui/Messages.h"

#include "core/TextFile.h"
#include "ui/WindowLook.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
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

namespace {

// The one question: a warning captioned "Warning", "&Yes" and "&No".
bool AskToReplaceFile(QWidget* parent) {
    QMessageBox question(
        QMessageBox::Warning, QCoreApplication::translate("Messages", "Warning"),
        QCoreApplication::translate("Messages", "File già presente. Vuoi sostituire?"),
        QMessageBox::Yes | QMessageBox::No, parent);
    // The window's own captions, which Qt's translation must not replace.
    question.button(QMessageBox::Yes)->setText(QCoreApplication::translate("Messages", "&Yes"));
    question.button(QMessageBox::No)->setText(QCoreApplication::translate("Messages", "&No"));
    // Escape counts as "No", since Qt takes the only button with the No role as the escape button.
    return question.exec() != QMessageBox::No;
}

} // namespace

QString ChooseFileToWrite(QWidget* parent, const QStringList& filters, QString* chosenFilter) {
    QFileDialog sd(parent);
    sd.setObjectName(QStringLiteral("sd"));
    sd.setAcceptMode(QFileDialog::AcceptSave);
    sd.setFileMode(QFileDialog::AnyFile);
    sd.setDirectory(QDir::currentPath());
    if (!filters.isEmpty()) sd.setNameFilters(filters);
    // The window asks its own question, once.
    sd.setOption(QFileDialog::DontConfirmOverwrite);
    if (sd.exec() != QDialog::Accepted) return {};
    // value(0) gives an empty name rather than failing if the list is empty.
    const QString name = sd.selectedFiles().value(0);
    if (QFileInfo::exists(name) && !AskToReplaceFile(parent)) return {};
    // Set only on success: after a cancel or a "No" the caller's string keeps its old value.
    if (chosenFilter) *chosenFilter = filters.isEmpty() ? QString() : sd.selectedNameFilter();
    return name;
}

void ShowIoErrorBox(QWidget* parent, const TIoError& error) {
    ShowFileErrorBox(parent, QString::fromLocal8Bit(error.what()));
}

} // namespace terzine
