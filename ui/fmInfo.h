#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace terzine {

// The information window: a short text about the program and "Chiudi".
// It lives for one showing only.
class TfrmInfo : public QDialog {
    Q_OBJECT
public:
    explicit TfrmInfo(QWidget* parent = nullptr);

    // Creates the window, shows it modally and destroys it once closed.
    static void ShowModal();

private:
    void cmdCloseClick();

    QPlainTextEdit* Memo1;
    QPushButton* cmdClose;
};

} // namespace terzine
