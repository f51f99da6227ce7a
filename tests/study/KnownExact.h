#pragma once

// Exact figures of an automatic game found apart from the solver, to anchor
// tests that compare two ways of showing the solver's answer: were the
// solver wrong, both ways would agree and the test would still pass.
//
// They come from a separate chain written once in Python from the rules of
// the automatic method: every settled spin hits with probability 27/37
// whichever streets are marked; a game's state is its balance, stake and the
// non-hits of its cycle, the cycle's position being the same for every game
// still going; the probability of each state is carried spin by spin in
// double precision, with the stops tested after every spin. The solver
// agreed with it to a relative 1e-10 or better.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace terzine::test {

struct TKnownExact {
    double Won, Lost, Unfinished;
    double WonMeanSpins, LostMeanSpins;
    double MeanBalance, Staked, AttackedSpins;
};

// `exact` holds the keys of `terzine-sim exact --json`.
inline void ExpectKnownExact(const nlohmann::json& exact, const TKnownExact& known) {
    const auto expectNear = [](const nlohmann::json& value, double expected, const char* what) {
        ASSERT_TRUE(value.is_number()) << what << ": " << value;
        EXPECT_NEAR(value.get<double>(), expected, 1e-9 * std::max(1.0, std::abs(expected)))
            << what;
    };
    expectNear(exact["ends"]["won"]["probability"], known.Won, "won");
    expectNear(exact["ends"]["lost"]["probability"], known.Lost, "lost");
    expectNear(exact["ends"]["won+lost"]["probability"], 0, "won+lost");
    expectNear(exact["ends"]["unfinished"]["probability"], known.Unfinished, "unfinished");
    expectNear(exact["spins_to_end"]["won"]["mean"], known.WonMeanSpins, "spins to a win");
    expectNear(exact["spins_to_end"]["lost"]["mean"], known.LostMeanSpins, "spins to a loss");
    expectNear(exact["final_balance"]["mean"], known.MeanBalance, "final balance");
    expectNear(exact["staked_per_game"], known.Staked, "staked");
    expectNear(exact["attacked_spins"]["mean"], known.AttackedSpins, "attacked spins");
}

} // namespace terzine::test
