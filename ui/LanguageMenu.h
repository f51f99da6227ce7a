#pragma once

#include "ui/Language.h"

#include <QObject>

#include <string>

class QAction;
class QMenu;

namespace terzine {

class TfrmMain;

// The menu entry "Lingua" of the main window, before "About": it puts the
// window in the chosen language at once and keeps the choice for the next
// starts in `choiceFile`.
class TLanguageMenu : public QObject {
    Q_OBJECT
  public:
    TLanguageMenu(TfrmMain& window, TTranslations& translations, std::string choiceFile);

  private:
    void Choose(TLanguage language);
    void Retranslate();
    void MarkCurrent();

    TfrmMain& Window;
    TTranslations& Translations;
    std::string ChoiceFile;
    QMenu* Menu = nullptr;
    QAction* Italian = nullptr;
    QAction* English = nullptr;
};

} // namespace terzine
