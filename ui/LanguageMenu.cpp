/*
 * Adds a language submenu to the main window and carries out a choice made there. A click goes
 * through Choose, which applies the language and then saves it; the Changed signal of the
 * translations comes back to Retranslate, which renews the title and the check marks.
 */
#include "ui/LanguageMenu.h"

#include "core/TextFile.h"
#include "settings/LanguageChoice.h"
#include "ui/MessageBoxes.h"
#include "ui/fmMain.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

namespace terzine {

TLanguageMenu::TLanguageMenu(TfrmMain& window, TTranslations& translations, std::string choiceFile)
    : QObject(&window), Window(window), Translations(translations),
      ChoiceFile(std::move(choiceFile)) {
    const TfrmMain::TMenuPlace place = window.LanguageMenuPlace();
    Menu = new QMenu(place.Menu);
    Menu->setObjectName(QStringLiteral("Lingua1"));
    place.Menu->insertMenu(place.Before, Menu);
    // A QActionGroup is exclusive by default, so checking one language unchecks the other.
    auto* group = new QActionGroup(Menu);
    // Each language is named in its own words, whichever is shown.
    Italian = Menu->addAction(QStringLiteral("Italiano"));
    Italian->setObjectName(QStringLiteral("Italiano1"));
    English = Menu->addAction(QStringLiteral("English"));
    English->setObjectName(QStringLiteral("English1"));
    for (QAction* entry : {Italian, English}) {
        entry->setCheckable(true);
        group->addAction(entry);
    }
    connect(Italian, &QAction::triggered, this, [this] { Choose(TLanguage::Italian); });
    connect(English, &QAction::triggered, this, [this] { Choose(TLanguage::English); });
    connect(&Translations, &TTranslations::Changed, this, [this] { Retranslate(); });
    Retranslate();
}

void TLanguageMenu::Choose(TLanguage language) {
    Translations.Apply(language);
    // Apply emits no Changed for the language already shown, so the marks are set here too.
    MarkCurrent();
    try {
        SaveLanguageChoice(ChoiceFile, CodeOf(language));
    } catch (const TIoError& error) {
        // The window speaks the language anyway; only the next start won't.
        ShowIoErrorBox(&Window, error);
    }
}

void TLanguageMenu::Retranslate() {
    Menu->setTitle(tr("Lingua"));
    MarkCurrent();
}

void TLanguageMenu::MarkCurrent() {
    // setChecked emits toggled but not triggered, so setting the marks does not call Choose again.
    Italian->setChecked(Translations.Current() == TLanguage::Italian);
    English->setChecked(Translations.Current() == TLanguage::English);
}

} // namespace terzine
