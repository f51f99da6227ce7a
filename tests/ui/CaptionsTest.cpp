// The window's words that must agree with terzine-sim's: a page saved from
// the window in English says what terzine-sim's page says, and the ends of a
// game read as the engine's caption tables say, in both languages.

#include "core/GameEnd.h"
#include "report/html/HtmlCaptions.h"
#include "report/html/HtmlParts.h"
#include "ui/GameTexts.h"
#include "ui/HtmlCaptions.h"
#include "ui/Language.h"

#include <QTest>

namespace terzine {

class CaptionsTest : public QObject {
    Q_OBJECT
  private slots:
    void englishPagesSayWhatTheCommandLineSays();
    void italianPagesWriteTheWheelsEdgeFromItsConstant();
    void pagesNameTheEndsAsTheTableDoes();
    void endMessagesAreTheTablesAndTranslated();
};

namespace {

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

constexpr TGameEnd kEndsWithMessage[] = {TGameEnd::Won, TGameEnd::Lost, TGameEnd::FileEnd};

} // namespace

void CaptionsTest::englishPagesSayWhatTheCommandLineSays() {
    TTranslations translations;
    translations.Apply(TLanguage::English);
    const THtmlCaptions window = WindowHtmlCaptions();
    const THtmlCaptions commandLine = EnglishHtmlCaptions();
    for (size_t i = 0; i < kHtmlCaptionCount; ++i) {
        const QByteArray where = "caption " + QByteArray::number(static_cast<qulonglong>(i));
        QVERIFY2(window.Text[i] == commandLine.Text[i],
                 where + ": window \"" + window.Text[i].c_str() + "\", terzine-sim \"" +
                     commandLine.Text[i].c_str() + "\"");
    }
}

// The Italian page writes the wheel's edge with a decimal comma, from the
// same constant and digits as the English one.
void CaptionsTest::italianPagesWriteTheWheelsEdgeFromItsConstant() {
    TTranslations translations;
    translations.Apply(TLanguage::Italian);
    QCOMPARE(Text(WindowHtmlCaptions()[THtmlCaption::CostExcludes]),
             QStringLiteral("L'intervallo del costo esclude il 2,70% del banco"));
}

void CaptionsTest::pagesNameTheEndsAsTheTableDoes() {
    TTranslations translations;
    translations.Apply(TLanguage::English);
    for (int end = 0; end < kGameEnds; ++end) {
        const auto e = static_cast<TGameEnd>(end);
        QCOMPARE(Text(EndCaption(e, EnglishHtmlCaptions())), QString(kEnglishEndCaptions[e]));
        QCOMPARE(Text(EndCaption(e, WindowHtmlCaptions())), QString(kEnglishEndCaptions[e]));
    }
}

// The session shows the Italian table's words and the window translates
// them: a message missing from the translation would stay Italian.
void CaptionsTest::endMessagesAreTheTablesAndTranslated() {
    TTranslations translations;
    translations.Apply(TLanguage::Italian);
    for (TGameEnd end : kEndsWithMessage)
        QCOMPARE(GameText(kItalianEndCaptions[end]), QString(kItalianEndCaptions[end]));
    translations.Apply(TLanguage::English);
    for (TGameEnd end : kEndsWithMessage) {
        const QString shown = GameText(kItalianEndCaptions[end]);
        QVERIFY2(!shown.isEmpty() && shown != QString(kItalianEndCaptions[end]),
                 kItalianEndCaptions[end]);
    }
}

} // namespace terzine

QTEST_MAIN(terzine::CaptionsTest)
#include "CaptionsTest.moc"
