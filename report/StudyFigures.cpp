#include "report/StudyFigures.h"
#include "core/Wheel.h"

namespace terzine {
namespace {

std::optional<double> Number(TBigInt value) {
    return static_cast<double>(value);
}

template <typename T> std::optional<double> Number(const std::optional<T>& value) {
    return value ? std::optional<double>(static_cast<double>(*value)) : std::nullopt;
}

// The rows the exact answer also gives; its values where it is given.
struct TBuilder {
    std::vector<TStudyFigure>& Rows;
    const TExactAnswer* Exact;

    void Add(TFigure figure, TFigureUnit unit, std::optional<double> value,
             std::optional<TInterval> interval = std::nullopt) {
        Rows.push_back({figure, unit, value, interval, std::nullopt, false, std::nullopt});
    }
    template <typename TExactValue>
    void AddBeside(TFigure figure, TFigureUnit unit, std::optional<double> value,
                   std::optional<TInterval> interval, TExactValue exactValue) {
        Add(figure, unit, value, interval);
        Rows.back().HasExact = true;
        if (Exact) Rows.back().Exact = exactValue(*Exact);
    }
};

} // namespace

std::vector<TStudyFigure> StudyFigures(const TStudySummary& s,
                                       const std::optional<TInterval>& meanNet,
                                       const TExactAnswer* exact) {
    using enum TFigureUnit;
    std::vector<TStudyFigure> rows;
    TBuilder add{rows, exact};
    add.Add(TFigure::Games, Count, Number(TBigInt{s.Games}));
    static constexpr TFigure ends[kGameEnds] = {TFigure::Won, TFigure::Lost, TFigure::WonAndLost,
                                                TFigure::Unfinished};
    for (int end = 0; end < kGameEnds; ++end) {
        const TEndShare& share = s.Ends[end];
        add.AddBeside(ends[end], Share, share.Share, share.Interval,
                      [end](const TExactAnswer& a) { return a.EndProbability[end]; });
        rows.back().Games = share.Games;
    }
    add.AddBeside(TFigure::WonSpinsMean, Spins, s.WonSpins.Mean, std::nullopt,
                  [](const TExactAnswer& a) { return a.WonMeanSpins; });
    add.Add(TFigure::WonSpinsMedian, Count, Number(s.WonSpins.Median));
    add.Add(TFigure::WonSpinsP95, Count, Number(s.WonSpins.P95));
    add.AddBeside(TFigure::LostSpinsMean, Spins, s.LostSpins.Mean, std::nullopt,
                  [](const TExactAnswer& a) { return a.LostMeanSpins; });
    add.Add(TFigure::LostSpinsMedian, Count, Number(s.LostSpins.Median));
    add.Add(TFigure::LostSpinsP95, Count, Number(s.LostSpins.P95));
    add.AddBeside(TFigure::MeanBalance, Amount, s.MeanBalance, meanNet,
                  [](const TExactAnswer& a) { return a.MeanBalance; });
    add.Add(TFigure::MeanLowestBalance, Amount, s.MeanLowestBalance);
    add.Add(TFigure::LowestBalanceP5, Count, Number(s.LowestBalanceP5));
    add.Add(TFigure::WorstBalance, Count, Number(s.WorstBalance));
    add.Add(TFigure::MeanHighestStake, Amount, s.MeanHighestStake);
    add.Add(TFigure::HighestStake, Count, Number(s.HighestStake));
    add.AddBeside(TFigure::MeanAttacks, Amount, s.MeanAttacks, std::nullopt,
                  [](const TExactAnswer& a) { return a.MeanAttacks; });
    add.Add(TFigure::TotalSpins, Count, Number(s.TotalSpins));
    add.Add(TFigure::Staked, Count, Number(s.Staked));
    add.Add(TFigure::Net, Count, Number(s.Net));
    add.AddBeside(TFigure::Cost, Percent, s.CostPercent, CostIntervalPercent(s),
                  [](const TExactAnswer& a) { return a.CostPercent; });
    add.Add(TFigure::CostError, Percent, s.CostErrorPercent);
    add.Add(TFigure::WheelEdge, Percent, kWheelCostPercent);
    return rows;
}

} // namespace terzine
