// The save dialog and its question before replacing a file. Its texts keep
// the translation context "Messages" they were translated under.
#include "ui/SaveFileDialog.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace terzine {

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
    const QString name = sd.selectedFiles().value(0);
    if (QFileInfo::exists(name) && !AskToReplaceFile(parent)) return {};
    if (chosenFilter) *chosenFilter = filters.isEmpty() ? QString() : sd.selectedNameFilter();
    return name;
}

} // namespace terzine
