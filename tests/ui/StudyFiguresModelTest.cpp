// The window's table of a study's figures writes each figure with the digits
// the report's table of decimals gives the window: its estimates and
// intervals as the window's own, its exact values as the text beside the
// exact answer writes them.

#include "ui/StudyFiguresModel.h"
#include "report/StudyFigures.h"

#include <QLocale>
#include <QTest>

namespace terzine {

class StudyFiguresModelTest : public QObject {
    Q_OBJECT
  private slots:
    void eachColumnShowsTheTablesDigits();
};

namespace {

TStudySummary Summary() {
    TStudySummary s;
    s.Games = 1000;
    for (int end = 0; end < kGameEnds; ++end)
        s.Ends[end] = {250, 0.25, TInterval{0.2, 0.3}};
    s.WonSpins = {250, 11.5, 12, 13};
    s.LostSpins = {250, 21.5, 22, 23};
    s.MeanBalance = -3.5;
    s.MeanLowestBalance = -10.25;
    s.LowestBalanceP5 = -40;
    s.WorstBalance = -90;
    s.MeanHighestStake = 6.5;
    s.HighestStake = 30;
    s.MeanAttacks = 44.5;
    s.CostPercent = 2.5;
    s.CostErrorPercent = 0.25;
    return s;
}

TExactAnswer Answer() {
    TExactAnswer a;
    a.EndProbability = {0.61, 0.32, 0.03, 0.04};
    a.WonMeanSpins = 111;
    a.LostMeanSpins = 222;
    a.MeanBalance = -3.25;
    a.MeanAttacks = 45.25;
    a.CostPercent = 2.75;
    return a;
}

// The digits after the point of the first number in `text`.
int DecimalsOf(const QString& text) {
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point < 0) return 0;
    int digits = 0;
    while (point + 1 + digits < text.size() && text[point + 1 + digits].isDigit())
        ++digits;
    return digits;
}

} // namespace

void StudyFiguresModelTest::eachColumnShowsTheTablesDigits() {
    QLocale::setDefault(QLocale::c());
    const TExactAnswer answer = Answer();
    TStudyFiguresModel model;
    model.SetFigures(StudyFigures(Summary(), TInterval{-4, -3}, &answer), true);
    for (int row = 0; row < model.rowCount(); ++row) {
        const auto figure =
            static_cast<TFigure>(model.index(row, 0).data(TStudyFiguresModel::kFigureRole).toInt());
        const auto text = [&](int column) { return model.index(row, column).data().toString(); };
        const int window = FigureDecimals(figure, TFigureOutput::Window);
        QCOMPARE(DecimalsOf(text(TStudyFiguresModel::kValueColumn)), window);
        const QString interval = text(TStudyFiguresModel::kIntervalColumn);
        if (interval != QStringLiteral("–")) QCOMPARE(DecimalsOf(interval), window);
        const QString exact = text(TStudyFiguresModel::kExactColumn);
        if (!exact.isEmpty())
            QCOMPARE(DecimalsOf(exact), FigureDecimals(figure, TFigureOutput::Beside));
    }
}

} // namespace terzine

QTEST_GUILESS_MAIN(terzine::StudyFiguresModelTest)
#include "StudyFiguresModelTest.moc"
