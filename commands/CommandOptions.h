#pragma once

// The options of every command of terzine-sim, declared once: the command
// line's parser declares them from here (names, value names and help
// texts, in the order the help lists them), the commands written on pages
// use these names, and a test checks the shell completion against them.

#include <string>
#include <string_view>
#include <vector>

namespace terzine {

enum class TSubcommand { Run, Study, Sweep, Merge, Exact };

inline constexpr TSubcommand kSubcommands[] = {TSubcommand::Run, TSubcommand::Study,
                                               TSubcommand::Sweep, TSubcommand::Merge,
                                               TSubcommand::Exact};

struct TOptionWord {
    // "--games", or the name of a positional argument.
    std::string Name;
    // What the help writes after the name: "N", "FILE"; empty for a flag.
    std::string ValueName;
    std::string Help;

    bool IsFlag() const { return ValueName.empty(); }
    bool IsPositional() const { return !Name.starts_with("-"); }
    bool operator==(const TOptionWord&) const = default;
};

struct TCommandWords {
    // The word after terzine-sim; empty for the single run.
    std::string Name;
    // The help's first line, or its line in the list of subcommands.
    std::string Description;
    // In the order the help lists them. The help flag, and the single run's
    // version flag, are the parser's own and not listed.
    std::vector<TOptionWord> Options;
    // What the help says after the options; empty for nothing.
    std::string Footer;

    // The option named so; throws std::logic_error when there is none, so
    // a declaration of an option the table lacks fails at once.
    const TOptionWord& Option(std::string_view name) const;
};

TCommandWords CommandWords(TSubcommand command);

} // namespace terzine
