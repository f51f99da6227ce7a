/*
 * Answers a game question by solving it instead of playing random games, and writes the result as
 * text or JSON, with an optional HTML page. AddExactCommand binds the options, and once the line
 * is parsed RunExactCommand checks them into a TExactQuestion and passes it to Run. Run solves
 * with progress and interrupt handling, then writes the report and lastly the page.
 */
#include "cli/ExactCommand.h"

#include "cli/StudyCommand.h"
#include "cli/Terminal.h"
#include "core/TextFile.h"
#include "report/ExactReport.h"
#include "report/html/HtmlPage.h"
#include "study/StudyProgress.h"

#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <memory>

namespace terzine {

namespace {

using TClock = std::chrono::steady_clock;

// Refusals that need only the typed text come first, so the settings file is read only once they
// have passed.
TExactQuestion CheckExactOptions(const TExactOptions& o) {
    if (ParseMethod(o.Method) == TMethod::Manual)
        throw TUsageError(std::string("exact: ") + kManualHasNoExactAnswer);
    if (o.SpinsPath)
        throw TUsageError("exact: --spins does not apply, the answer is over random spins");
    TExactQuestion question;
    if (o.MaxSpins)
        question.MaxSpins = ParseUnsigned<uint64_t>(*o.MaxSpins, kMaxGameSpins, "--max-spins");
    CheckOneStandardOutput(o.HtmlPath, o.Json, std::nullopt, "");
    question.Settings = ResolveSettings(o.Settings);
    return question;
}

// Redraws the bar at most ten times a second: the solver reports every cycle.
class TExactProgressLine {
  public:
    TExactProgressLine(uint64_t maxSpins) : MaxSpins(maxSpins) {}

    void Show(uint64_t spinsDone) {
        const TClock::time_point now = TClock::now();
        // LastDrawn begins at Start, so a solve shorter than 100 ms draws nothing. With calls at
        // 40, 105 and 150 ms, only the one at 105 draws.
        if (now - LastDrawn < std::chrono::milliseconds(100)) return;
        LastDrawn = now;
        // The share done and the time left as a study's bar works them out,
        // with spins in place of games.
        const TProgressFigures figures = ProgressFigures({spinsDone, MaxSpins, 0, now - Start});
        const std::string left = figures.SecondsLeft ? DurationText(*figures.SecondsLeft) : "?";
        char text[128];
        std::snprintf(text, sizeof text, "spin %llu/%llu  %s left",
                      static_cast<unsigned long long>(spinsDone),
                      static_cast<unsigned long long>(MaxSpins), left.c_str());
        Bar.Draw(figures.Done, text);
    }
    void Clear() { Bar.Clear(); }

  private:
    const uint64_t MaxSpins;
    const TClock::time_point Start = TClock::now();
    // Initialised from Start, which must therefore stay declared above it.
    TClock::time_point LastDrawn = Start;
    TProgressBar Bar;
};

int Run(const TExactQuestion& question, const TExactOptions& o) {
    // Opened before the answer is solved, so an unwritable page fails at once.
    std::unique_ptr<TOutputFile> page;
    if (o.HtmlPath) page = std::make_unique<TOutputFile>(*o.HtmlPath);
    TExactProgressLine line(question.MaxSpins);
    const bool bar = ShowProgress(o.Quiet);
    const TClock::time_point start = TClock::now();
    std::optional<TExactAnswer> answer;
    int stopSignal = 0;
    {
        // The guard lives only for the solve, so the signal is copied out before the block ends.
        TInterruptGuard interrupt;
        TExactProgress progress;
        // With no bar and no under-way message wanted, the callback stays empty. Otherwise it
        // holds references to `line` and `interrupt`, which both outlive the solve.
        if (bar || interrupt.UnderWayWanted())
            progress = [&line, &interrupt, bar](uint64_t spins) {
                if (bar) line.Show(spins);
                interrupt.SayUnderWay();
            };
        answer = SolveExact(question.Settings, question.MaxSpins, interrupt.Flag(), progress);
        stopSignal = interrupt.Signal();
    }
    line.Clear();
    // No answer means the solve was stopped: nothing is reported, the page is never committed, and
    // the exit status comes from the signal.
    if (!answer) return ExitStatusOfSignal(stopSignal);
    const double seconds = std::chrono::duration<double>(TClock::now() - start).count();
    std::string report;
    if (o.Json) {
        nlohmann::ordered_json j = ExactJsonObject(question, *answer);
        // The timing sits under its own key, apart from the answer, so two reports can be compared
        // without it.
        j["performance"] = {{"elapsed_seconds", seconds}};
        report = j.dump() + "\n";
    } else {
        report = ExactText(question, *answer, seconds);
    }
    WriteStudyReport(report, page && page->ToStandardOutput());
    if (page) {
        // `page` exists only when HtmlPath is set, which makes the dereference valid. If writing
        // throws, Commit is not reached and the command exits with 1, though the report is already
        // out.
        page->Write(ExactHtmlPage(question, *answer, seconds,
                                  {ExactReproducingCommand(question.MaxSpins, question.Settings, *o.HtmlPath), {}}));
        page->Commit();
    }
    return 0;
}

} // namespace

CLI::App* AddExactCommand(CLI::App& app, TExactOptions& o) {
    const TCommandWords words = CommandWords(TSubcommand::Exact);
    CLI::App* exact = AddSubcommand(app, words);
    AddTableOption(*exact, words, "--max-spins", o.MaxSpins);
    AddTableOption(*exact, words, "--method", o.Method);
    // Declared although the command refuses it, so that CheckExactOptions can give the reason.
    AddTableOption(*exact, words, "--spins", o.SpinsPath);
    AddSettingOptions(*exact, words, o.Settings);
    AddTableFlag(*exact, words, "--json", o.Json);
    AddTableFlag(*exact, words, "--quiet", o.Quiet);
    AddTableOption(*exact, words, "--html", o.HtmlPath);
    return exact;
}

int RunExactCommand(const TExactOptions& options) {
    TExactQuestion question;
    // Two try blocks separate the exit statuses: bad options, unreadable settings or a question
    // that does not fit give 2, while a failure inside Run, such as a page that cannot be opened,
    // gives 1.
    try {
        question = CheckExactOptions(options);
        CheckExactFits(question.Settings, question.MaxSpins);
    } catch (const std::exception& e) {
        return Fail(kExitBadInput, e.what());
    }
    try {
        return Run(question, options);
    } catch (const std::exception& e) {
        return Fail(kExitRunFailed, e.what());
    }
}

} // namespace terzine
