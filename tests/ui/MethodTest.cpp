// The window "Come si gioca": reached from the menu and by F1, its whole
// text translated into English and fitting the window in both languages,
// and every figure of its table the exact solver's at the default settings.
#include "UiTestSupport.h"

#include "core/RunSettings.h"
#include "exact/ExactCells.h"
#include "ui/Language.h"
#include "ui/fmMetodo.h"

#include <QTextDocument>
#include <QTextTable>
#include <QtTest>

#include <algorithm>
#include <cmath>

using namespace terzine;
using namespace terzine::test;

namespace {

// What a window shows: its title, its text piece by piece (a heading, a
// paragraph, a table's cell), and whether all of it is in view without
// scrolling.
struct TShownText {
    QString Title;
    QStringList Pieces;
    bool Fits = false;
    QString Room;
};

TShownText ShownText(TfrmMetodo& window) {
    auto* text = Control<QTextEdit>(window, "txtMetodo");
    const QTextDocument* document = text->document();
    TShownText shown;
    shown.Title = window.windowTitle();
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
        for (QTextBlock::iterator piece = block.begin(); !piece.atEnd(); ++piece)
            if (!piece.fragment().text().trimmed().isEmpty())
                shown.Pieces << piece.fragment().text();
    const QSizeF needed = document->size();
    const QSize room = text->viewport()->size();
    shown.Fits = text->verticalScrollBar()->maximum() == 0 && needed.width() <= room.width() &&
                 needed.height() <= room.height();
    shown.Room = QStringLiteral("needs %1 x %2 px, has %3 x %4")
                     .arg(needed.width())
                     .arg(needed.height())
                     .arg(room.width())
                     .arg(room.height());
    return shown;
}

bool HasLetters(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); });
}

QTextTable* TheTable(const QTextDocument& document) {
    for (QTextFrame* frame : document.rootFrame()->childFrames())
        if (auto* table = qobject_cast<QTextTable*>(frame)) return table;
    return nullptr;
}

QString CellText(QTextTable& table, int row, int column) {
    QTextCursor cursor = table.cellAt(row, column).firstCursorPosition();
    cursor.setPosition(table.cellAt(row, column).lastCursorPosition().position(),
                       QTextCursor::KeepAnchor);
    return cursor.selectedText().trimmed();
}

// The digits a figure shows after its decimal separator.
int DecimalsOf(const QString& figure) {
    const qsizetype separator = figure.indexOf(QLocale().decimalPoint());
    return separator < 0 ? 0 : static_cast<int>(figure.size() - separator - 1);
}

} // namespace

class MethodTest : public QObject, private TWindowFixture {
    Q_OBJECT

    std::unique_ptr<TTranslations> Translations;

  private slots:
    void init() {
        Prepare();
        Translations = std::make_unique<TTranslations>();
    }
    void cleanup() {
        CloseWindow();
        Translations->Apply(TLanguage::Italian);
        Translations.reset();
        TearDown();
    }

    void opensFromTheMenu_data() {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("menu entry") << false;
        QTest::newRow("F1") << true;
    }
    void opensFromTheMenu() {
        QFETCH(bool, byKey);
        QVERIFY(OpenActiveWindow());
        auto* entry = Control<QAction>(Window(), "Metodo1");
        QCOMPARE(entry->text(), QStringLiteral("Come si gioca"));
        QString title;
        Answerer->Then([&title](QWidget* modal) {
            title = modal->windowTitle();
            Control<QPushButton>(*modal, "cmdClose")->click();
        });
        if (byKey)
            QTest::keyClick(&Window(), Qt::Key_F1);
        else
            entry->trigger();
        QCOMPARE(Answerer->Seen().size(), 1);
        QCOMPARE(Answerer->Seen()[0].Kind, QStringLiteral("terzine::TfrmMetodo"));
        QCOMPARE(title, QStringLiteral("Come si gioca"));
        QVERIFY(Window().findChildren<QDialog*>().isEmpty());
    }

    // Every piece of text reads differently in English, but for the table's
    // plain figures, and each language's text is in view whole.
    void theTextIsTranslatedAndFits() {
        QMap<TLanguage, TShownText> shown;
        for (TLanguage language : {TLanguage::Italian, TLanguage::English}) {
            Translations->Apply(language);
            TfrmMetodo window;
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            shown[language] = ShownText(window);
            QVERIFY2(shown[language].Fits, qPrintable(shown[language].Room));
        }
        const TShownText& italian = shown[TLanguage::Italian];
        const TShownText& english = shown[TLanguage::English];
        QCOMPARE(italian.Title, QStringLiteral("Come si gioca"));
        QCOMPARE(english.Title, QStringLiteral("How the method plays"));
        QCOMPARE(english.Pieces.size(), italian.Pieces.size());
        QVERIFY(italian.Pieces.size() > 8);
        for (const QString& piece : english.Pieces)
            if (HasLetters(piece))
                QVERIFY2(!italian.Pieces.contains(piece), qPrintable(piece + " stays Italian"));
    }

    // The table as a person reads it, a column for each risk level the
    // window's control offers, against the solver: each figure is the exact
    // answer rounded to the digits it shows.
    void theFiguresAreTheExactAnswers() {
        // Italian figures group their thousands: "12.823", "2.699,8".
        Translations->Apply(TLanguage::Italian);
        TfrmMetodo window;
        QTextTable* table = TheTable(*Control<QTextEdit>(window, "txtMetodo")->document());
        QVERIFY(table);
        const TSettingRange risks = InfoOf(TSetting::Risk).ControlRange;
        QCOMPARE(table->columns(), 1 + risks.High - risks.Low + 1);

        std::vector<TExactCell> cells;
        for (int32_t risk = risks.Low; risk <= risks.High; ++risk) {
            TExactCell cell;
            cell.Settings.RiskLevel = risk;
            cell.MaxSpins = TfrmMetodo::kFiguresMaxSpins;
            cells.push_back(cell);
        }
        const std::atomic<bool> never{false};
        TExactCellsConfig config;
        config.Threads = 4;
        const std::vector<TExactBeside> answers = SolveExactCells(cells, never, config);

        // The rows below the risk level and its threshold.
        constexpr int kFirstFigureRow = 2;
        for (int column = 1; column < table->columns(); ++column) {
            const TExactCell& cell = cells[static_cast<size_t>(column - 1)];
            const QString where = QStringLiteral("risk %1: ").arg(cell.Settings.RiskLevel);
            QCOMPARE(CellText(*table, 0, column), QString::number(cell.Settings.RiskLevel));
            const std::optional<TExactAnswer>& exact =
                answers[static_cast<size_t>(column - 1)].Answer;
            QVERIFY(exact && exact->WonMeanSpins);
            const double expected[] = {
                100 * exact->EndProbability[static_cast<size_t>(TGameEnd::Won)],
                100 * exact->EndProbability[static_cast<size_t>(TGameEnd::Lost)],
                100 * exact->EndProbability[static_cast<size_t>(TGameEnd::Unfinished)],
                *exact->WonMeanSpins,
                exact->MeanStaked,
                exact->MeanBalance};
            QCOMPARE(table->rows(), kFirstFigureRow + static_cast<int>(std::size(expected)));
            for (int row = kFirstFigureRow; row < table->rows(); ++row) {
                const QString shown = CellText(*table, row, column);
                const double truth = expected[row - kFirstFigureRow];
                bool number = false;
                const double value = QLocale().toDouble(shown, &number);
                QVERIFY2(number, qPrintable(where + shown));
                const double halfDigit = 0.5 * std::pow(10.0, -DecimalsOf(shown)) + 1e-9;
                QVERIFY2(std::abs(value - truth) <= halfDigit,
                         qPrintable(where + shown + " against " + QString::number(truth, 'f', 6)));
            }
        }
    }
};

QTEST_MAIN(MethodTest)
#include "MethodTest.moc"
