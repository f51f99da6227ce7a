/*
 * Writes a shard's results as one JSON document, reads such documents back with type and range
 * checks, and merges a full set of shards into one study. Reading streams: ParseFile hands each
 * row to a callback and drops it, so ReadPartial can add up the rows and compare them with the
 * stored figures without holding them. MergePartials reads all files, has CheckShards match and
 * order them, then adds up the cells. ForEachPartialGame parses a file a second time to deliver
 * its games, so the files must stay unchanged until then.
 */
#include "runfiles/Partial.h"

#include "core/Text.h"
#include "runfiles/GameRow.h"
#include "runfiles/JsonWhole.h"
#include "runfiles/ShardJson.h"
#include "settings/SettingsOutput.h"
#include "study/GameStream.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <limits>
#include <optional>

namespace terzine {

namespace {

using TJson = nlohmann::json;
using TOrderedJson = nlohmann::ordered_json;

constexpr const char* kFormat = "terzine-sim partial";

// ---- Writing ----------------------------------------------------------

TOrderedJson HistogramJson(const TValueHistogram& histogram) {
    // Buckets and counts alternate in one flat array: [3,2,7,1] is two values in bucket 3 and one
    // in bucket 7. TFields::Histogram accepts buckets only in rising order, so ForEachBucket has
    // to deliver them that way.
    TOrderedJson pairs = TOrderedJson::array();
    histogram.ForEachBucket([&pairs](uint64_t bucket, uint64_t count) {
        pairs.push_back(bucket);
        pairs.push_back(count);
    });
    return pairs;
}

TOrderedJson SpinFiguresJson(const TSpinFigures& figures) {
    // The sum goes out as a decimal string because it can exceed the 64-bit integers the JSON
    // library stores.
    return {{"games", figures.Games},
            {"sum", TWideInt(figures.SpinSum).ToDecimal()},
            {"histogram", HistogramJson(figures.Spins)}};
}

std::string Decimal(TBigInt value) {
    return TWideInt(value).ToDecimal();
}

// FiguresFrom reads these same keys back, so a figure added or renamed here must change there too.
// StatsText also relies on this function: a figure left out here is left out of the check of rows
// against figures.
void AddFigures(TOrderedJson& cell, const TStudyStats& s) {
    cell["games"] = s.Games;
    for (int end = 0; end < kGameEnds; ++end)
        cell["ends"][GameEndKey(static_cast<TGameEnd>(end))] = s.EndCounts[end];
    cell["won_spins"] = SpinFiguresJson(s.WonSpins);
    cell["lost_spins"] = SpinFiguresJson(s.LostSpins);
    cell["spins"] = Decimal(s.TotalSpins);
    cell["balance_sum"] = Decimal(s.BalanceSum);
    cell["min_balance_sum"] = Decimal(s.MinBalanceSum);
    cell["min_balance_depth"] = HistogramJson(s.MinBalanceDepth);
    cell["worst_balance"] = s.WorstBalance;
    cell["max_stake_sum"] = Decimal(s.MaxStakeSum);
    cell["highest_stake"] = s.HighestStake;
    cell["attack_sum"] = Decimal(s.AttackSum);
    cell["staked_sum"] = Decimal(s.StakedSum);
    cell["balance_squares"] = s.Moments.BalanceSquares.ToDecimal();
    cell["balance_staked"] = s.Moments.BalanceStaked.ToDecimal();
    cell["staked_squares"] = s.Moments.StakedSquares.ToDecimal();
}

TOrderedJson CellJson(const TPartialCell& cell) {
    TOrderedJson j;
    j["settings"] = SettingsJson(cell.Settings);
    AddFigures(j, cell.Stats);
    return j;
}

// The key order matters at both ends. format must come first, since LooksLikePartial compares the
// file's opening bytes, and the text must end in the closing brace, which WritePartial overwrites
// to append the rows.
TOrderedJson HeaderJson(const TPartialHeader& h) {
    TOrderedJson j;
    j["format"] = kFormat;
    j["version"] = kPartialVersion;
    j["generator"] = kStreamGenerator;
    j["command"] = h.Study.Command;
    j["games"] = h.Study.Games;
    j["max_spins"] = h.Study.MaxSpins;
    j["seed"] = h.Study.Seed;
    j["method"] = MethodName(h.Study.Method);
    // Grid holds JSON text; parsing it first embeds it as a value instead of a quoted string.
    // StudyFrom demands the key for a sweep, so a sweep needs a Grid that is not empty to be read
    // back.
    if (!h.Study.Grid.empty()) j["grid"] = TOrderedJson::parse(h.Study.Grid);
    j["shard"] = ShardJson(h.Shard);
    j["performance"] = {{"threads", h.Threads}, {"elapsed_seconds", h.Seconds}};
    j["cells"] = TOrderedJson::array();
    for (const TPartialCell& cell : h.Cells)
        j["cells"].push_back(CellJson(cell));
    return j;
}

} // namespace

// The separator goes before each row but the first, so the spool never ends in a comma and can be
// closed after any row. The row is quoted without escaping, which holds as long as end keys
// contain no quote or backslash.
void TPartialRowSpool::Write(const TGameResult& game) {
    // One row a line, which keeps the file easy to look into.
    Row = RowCount == 0 ? "\n\"" : ",\n\"";
    AppendGameRow(Row, game);
    Row += '"';
    Spool.Write(Row);
    ++RowCount;
}

// A null `rows` leaves out the "rows" key altogether, which ReadPartial expects of a sweep and
// refuses for a study.
void WritePartial(TOutputFile& out, const TPartialHeader& header, TPartialRowSpool* rows) {
    std::string text = HeaderJson(header).dump();
    if (!rows) {
        out.Write(text + "\n");
    } else {
        // The rows go last, so that a reader meets every figure first and
        // can pass over the rows one at a time.
        text.back() = ',';
        // The header's closing brace is now a comma, so {"format":...} runs on as
        // {"format":...,"rows":[ and the last write closes both the list and the object. With no
        // rows spooled the list is empty but still valid JSON.
        out.Write(text + "\"rows\":[");
        rows->Spool.CopyTo(out, out.Name());
        out.Write("\n]}\n");
    }
    out.Commit();
}

namespace {

// ---- Reading ----------------------------------------------------------

[[noreturn]] void Damaged(const std::string& path, const std::string& what) {
    throw TPartialError(path + ": damaged partial file (" + what + ")");
}

// The limit itself is allowed: 3 games at 63 bits permit magnitudes up to 3 * 2^63, and 0 games
// permit only 0. The product is taken in TWideInt because 2^126 times a game count soon passes
// 2^127.
bool WithinGames(const TWideInt& sum, uint64_t games, int bits) {
    const TWideInt magnitude = sum.IsNegative() ? -sum : sum;
    const TWideInt limit = TWideInt(TBigInt{games}) * TWideInt(TBigInt{1} << bits);
    return !(limit - magnitude).IsNegative();
}

// Every read of a figure checks its type and range, so that nothing a file
// holds can overflow or mislead the merge.
class TFields {
  public:
    // Path and Object are kept as references, so both must outlive this reader and those Nested
    // makes from it; Where is its own copy. Where is empty or ends in a dot, so that Fail can join
    // it to the key, as in "cells[0].games is out of range".
    TFields(const std::string& path, const TJson& object, std::string where)
        : Path(path), Object(object), Where(std::move(where)) {
        if (!Object.is_object()) Fail("", "is not an object");
    }

    const TJson& Get(const char* key) const {
        const auto found = Object.find(key);
        if (found == Object.end()) Fail(key, "is missing");
        return *found;
    }
    TFields Nested(const char* key) const { return TFields(Path, Get(key), Where + key + "."); }

    uint64_t Unsigned(const char* key, uint64_t max = std::numeric_limits<uint64_t>::max()) const {
        const std::optional<uint64_t> value = WholeUnsigned(Get(key));
        if (!value || *value > max) Fail(key, "is out of range");
        return *value;
    }
    int64_t Signed(const char* key) const {
        const std::optional<int64_t> value = WholeSigned(Get(key));
        if (!value) Fail(key, "is out of range");
        return *value;
    }
    int32_t Setting(const char* key) const {
        const int64_t value = Signed(key);
        if (value < INT32_MIN || value > INT32_MAX) Fail(key, "is out of range");
        return static_cast<int32_t>(value);
    }
    const std::string& String(const char* key) const {
        const TJson& value = Get(key);
        if (!value.is_string()) Fail(key, "is not a string");
        return value.get_ref<const std::string&>();
    }
    // A sum over `games` games of values below 2^bits in magnitude: bounded
    // so, the sums of all shards together cannot overflow.
    TWideInt Sum(const char* key, uint64_t games, int bits) const {
        const std::optional<TWideInt> value = TWideInt::FromDecimal(String(key));
        if (!value || !WithinGames(*value, games, bits))
            Fail(key, "is not a whole number in range");
        return *value;
    }
    // A sum of 64-bit figures.
    TBigInt BigSum(const char* key, uint64_t games) const {
        // The dereference without a test rests on Sum's bound: `games` is below 2^64, so the
        // magnitude stays below 2^127, which TBigInt must be able to hold.
        return *Sum(key, games, 63).ToBigInt();
    }
    double Seconds(const char* key) const {
        const TJson& value = Get(key);
        if (!value.is_number() || !(value.get<double>() >= 0)) Fail(key, "is not a duration");
        return value.get<double>();
    }
    TValueHistogram Histogram(const char* key) const {
        const TJson& pairs = Get(key);
        if (!pairs.is_array() || pairs.size() % 2 != 0) Fail(key, "is not a list of buckets");
        TValueHistogram histogram;
        for (size_t i = 0; i < pairs.size(); i += 2) {
            const TJson& bucket = pairs[i];
            const TJson& count = pairs[i + 1];
            // The order of the tests matters: types are checked before get, and pairs[i - 2] was
            // checked a round earlier. Strictly rising buckets rule out duplicates, so [7,1,3,2]
            // and [3,1,3,2] both fail, as does a count of 0.
            const bool valid = bucket.is_number_unsigned() && count.is_number_unsigned() &&
                               count.get<uint64_t>() > 0 &&
                               (i == 0 || bucket.get<uint64_t>() > pairs[i - 2].get<uint64_t>()) &&
                               histogram.AddToBucket(bucket.get<uint64_t>(), count.get<uint64_t>());
            if (!valid) Fail(key, "is not a list of buckets");
        }
        return histogram;
    }

    [[noreturn]] void Fail(const char* key, const char* problem) const {
        Damaged(Path, Where + key + " " + problem);
    }

  private:
    const std::string& Path;
    const TJson& Object;
    std::string Where;
};

TSpinFigures SpinFiguresFrom(const TFields& figures) {
    TSpinFigures spins;
    spins.Games = figures.Unsigned("games");
    spins.SpinSum = figures.BigSum("sum", spins.Games);
    spins.Spins = figures.Histogram("histogram");
    if (spins.Spins.Count() != spins.Games) figures.Fail("histogram", "does not count its games");
    return spins;
}

TStudyStats FiguresFrom(const TFields& cell) {
    TStudyStats s;
    // Games is read first because it bounds the sums below and is what the ends and the depth
    // histogram must add up to.
    s.Games = cell.Unsigned("games", kMaxStudyGames);
    const TFields ends = cell.Nested("ends");
    TBigInt endSum = 0;
    for (int end = 0; end < kGameEnds; ++end) {
        s.EndCounts[end] = ends.Unsigned(GameEndKey(static_cast<TGameEnd>(end)), kMaxStudyGames);
        endSum += s.EndCounts[end];
    }
    if (endSum != s.Games) cell.Fail("ends", "do not add up to the games");
    s.WonSpins = SpinFiguresFrom(cell.Nested("won_spins"));
    s.LostSpins = SpinFiguresFrom(cell.Nested("lost_spins"));
    // Won and lost games are counted twice, once under ends and once beside their spins, and a
    // file in which the two disagree is refused.
    if (s.WonSpins.Games != s.Count(TGameEnd::Won) || s.LostSpins.Games != s.Count(TGameEnd::Lost))
        cell.Fail("ends", "disagree with the spin figures");
    s.TotalSpins = cell.BigSum("spins", s.Games);
    s.BalanceSum = cell.BigSum("balance_sum", s.Games);
    s.MinBalanceSum = cell.BigSum("min_balance_sum", s.Games);
    s.MinBalanceDepth = cell.Histogram("min_balance_depth");
    if (s.MinBalanceDepth.Count() != s.Games)
        cell.Fail("min_balance_depth", "does not count the games");
    s.WorstBalance = cell.Signed("worst_balance");
    s.MaxStakeSum = cell.BigSum("max_stake_sum", s.Games);
    s.HighestStake = cell.Signed("highest_stake");
    s.AttackSum = cell.BigSum("attack_sum", s.Games);
    s.StakedSum = cell.BigSum("staked_sum", s.Games);
    // Products of two 64-bit figures stay below 2^126 in magnitude.
    s.Moments.BalanceSquares = cell.Sum("balance_squares", s.Games, 126);
    s.Moments.BalanceStaked = cell.Sum("balance_staked", s.Games, 126);
    s.Moments.StakedSquares = cell.Sum("staked_squares", s.Games, 126);
    return s;
}

TPartialCell CellFrom(const TFields& cell) {
    TPartialCell result;
    const TFields settings = cell.Nested("settings");
    for (const TSettingInfo& info : kSettings)
        result.Settings.*info.Member = settings.Setting(info.Key);
    result.Stats = FiguresFrom(cell);
    return result;
}

TPartialStudy StudyFrom(const TFields& top) {
    TPartialStudy study;
    study.Command = top.String("command");
    if (study.Command != "study" && study.Command != "sweep") top.Fail("command", "is unknown");
    study.Games = top.Unsigned("games", kMaxStudyGames);
    if (study.Games == 0) top.Fail("games", "is out of range");
    study.MaxSpins = top.Unsigned("max_spins", kMaxGameSpins);
    study.Seed = top.Unsigned("seed");
    const std::string& method = top.String("method");
    const std::optional<TMethod> named = MethodNamed(method);
    if (!named) top.Fail("method", "is unknown");
    study.Method = *named;
    // dump() on TJson writes object keys in sorted order, so Difference can compare grids as text
    // even if two files order their keys differently. A study's Grid stays empty.
    if (study.Command == "sweep") study.Grid = top.Get("grid").dump();
    return study;
}

TPartialShard ShardFrom(const TFields& top, uint64_t games) {
    const TFields shard = top.Nested("shard");
    TPartialShard result;
    result.Count = shard.Unsigned("count", kMaxStudyGames);
    // Zero must be refused before the next line: Count - 1 would wrap to the largest uint64_t and
    // let every index through.
    if (result.Count == 0) shard.Fail("count", "is out of range");
    result.Index = shard.Unsigned("index", result.Count - 1);
    // The range is worked out from the index, the count and the study's games; the range in the
    // file only has to match it.
    result.Games = ShardGames(result.Index, result.Count, games);
    if (shard.Unsigned("first_game") != result.Games.First ||
        shard.Unsigned("end_game") != result.Games.End)
        shard.Fail("first_game", "and end_game do not match the shard");
    return result;
}

// Study comes before shard and shard before cells, since ShardFrom needs the study's game count
// and each cell's count is held against the shard's range. A shard of games 100 to 103, the end
// excluded, needs cells of exactly 3 games.
TPartialHeader HeaderFrom(const std::string& path, const TJson& json) {
    const TFields top(path, json, "");
    TPartialHeader header;
    header.Study = StudyFrom(top);
    header.Shard = ShardFrom(top, header.Study.Games);
    const TFields performance = top.Nested("performance");
    header.Threads = static_cast<unsigned>(performance.Unsigned("threads", UINT32_MAX));
    header.Seconds = performance.Seconds("elapsed_seconds");
    const TJson& cells = top.Get("cells");
    if (!cells.is_array() || cells.empty()) top.Fail("cells", "is not a list of cells");
    if (header.Study.Command == "study" && cells.size() != 1)
        top.Fail("cells", "of a study is not one cell");
    for (size_t i = 0; i < cells.size(); ++i) {
        header.Cells.push_back(
            CellFrom(TFields(path, cells[i], "cells[" + std::to_string(i) + "].")));
        if (header.Cells.back().Stats.Games != header.Shard.Games.End - header.Shard.Games.First)
            top.Fail("cells", "do not cover the shard's games");
    }
    return header;
}

// Parses the whole file, handing every row to `onRow` and keeping none of
// them: the figures it returns hold an empty "rows" list.
TJson ParseFile(const std::string& path, const std::function<void(std::string_view)>& onRow) {
    try {
        RequireRegularFile(path);
    } catch (const TIoError& e) {
        throw TPartialError(e.what());
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) throw TPartialError(path + ": " + std::strerror(errno ? errno : EIO));
    std::string topKey;
    bool rowsValid = true;
    // Top-level keys arrive at depth 1 and the elements of a top-level list at depth 2, so depth 2
    // under "rows" is one row. An object or array standing there is judged at its end event, which
    // has the depth of the element itself. Returning false drops the element from the result; the
    // end of the list comes at depth 1 and is kept.
    const auto callback = [&](int depth, TJson::parse_event_t event, TJson& parsed) {
        if (depth == 1 && event == TJson::parse_event_t::key) topKey = parsed.get<std::string>();
        if (depth != 2 || topKey != "rows") return true;
        const bool element = event == TJson::parse_event_t::value ||
                             event == TJson::parse_event_t::object_end ||
                             event == TJson::parse_event_t::array_end;
        if (!element) return true;
        if (parsed.is_string())
            onRow(parsed.get_ref<const std::string&>());
        else
            rowsValid = false;
        return false;
    };
    TJson json;
    try {
        json = TJson::parse(in, callback);
    } catch (const TJson::exception&) {
        // A failed read can also surface as a parse error, so the stream is asked first. A real
        // syntax error goes on to the caller, as ReadPartial and ForEachPartialGame word it
        // differently.
        if (in.bad()) throw TPartialError(path + ": cannot be read");
        throw;
    } catch (const std::ios_base::failure&) {
        throw TPartialError(path + ": cannot be read");
    }
    if (!rowsValid) Damaged(path, "rows holds something else than rows");
    return json;
}

// A file that does not open like a partial is someone else's; one that does
// but does not parse was cut short or changed.
bool LooksLikePartial(const std::string& path) {
    // The bytes are compared as HeaderJson's dump() writes them, without spaces and with format
    // first. A file shorter than that start leaves the stream failed and counts as not a partial.
    std::ifstream in(path, std::ios::binary);
    const std::string start = std::string("{\"format\":\"") + kFormat + "\"";
    std::string head(start.size(), '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    return in && head == start;
}

// Runs before HeaderFrom, so that a file of another version is reported as such and not as one
// with missing fields. The generator is looked at only once the version is known to be the current
// one.
void CheckFormat(const std::string& path, const TJson& json) {
    const auto format = json.is_object() ? json.find("format") : json.end();
    if (!json.is_object() || format == json.end() || *format != kFormat)
        throw TPartialError(path + ": not a terzine-sim partial file");
    const auto version = json.find("version");
    if (version == json.end() || !version->is_number_unsigned() || *version == 0)
        Damaged(path, "version is missing or not a version");
    if (*version > static_cast<unsigned>(kPartialVersion))
        throw TPartialError(path + ": partial file of version " + version->dump() +
                            ", written by a newer terzine-sim; this one reads version " +
                            std::to_string(kPartialVersion));
    if (*version < static_cast<unsigned>(kPartialVersion))
        throw TPartialError(path + ": partial file of version " + version->dump() +
                            ", made with the 32-bit generator, whose games are not this "
                            "terzine-sim's; play its shard again");
    const auto generator = json.find("generator");
    if (generator == json.end() || *generator != kStreamGenerator)
        Damaged(path, std::string("generator is not ") + kStreamGenerator);
}

// Both sides of a comparison pass through AddFigures, so equal text means that every stored figure
// is equal.
std::string StatsText(const TStudyStats& stats) {
    TOrderedJson j;
    AddFigures(j, stats);
    return j.dump();
}


} // namespace

nlohmann::ordered_json StudyStatsJson(const TStudyStats& stats) {
    TOrderedJson j;
    AddFigures(j, stats);
    return j;
}

TStudyStats StudyStatsFromJson(const std::string& path, const nlohmann::json& figures,
                               const std::string& where) {
    return FiguresFrom(TFields(path, figures, where));
}

TPartialFile ReadPartial(const std::string& path) {
    TStudyStats fromRows;
    bool rowsValid = true;
    TJson json;
    try {
        // Rows are added up as the file streams by, before it is known to be a partial at all. A
        // bad row therefore only sets a flag, which lets CheckFormat and HeaderFrom report first.
        json = ParseFile(path, [&](std::string_view row) {
            const std::optional<TGameResult> game = GameFromRow(row);
            if (game)
                fromRows.Add(*game);
            else
                rowsValid = false;
        });
    } catch (const TJson::exception& e) {
        if (!LooksLikePartial(path)) throw TPartialError(path + ": not a terzine-sim partial file");
        Damaged(path, "cut short or not JSON");
    }
    CheckFormat(path, json);
    TPartialFile file;
    file.Path = path;
    file.Header = HeaderFrom(path, json);
    const auto rows = json.find("rows");
    file.HasRows = rows != json.end();
    if (file.HasRows != (file.Header.Study.Command == "study"))
        Damaged(path, file.HasRows ? "a sweep has no rows" : "rows are missing");
    // ParseFile also passes on strings found in a "rows" object, so the list type still needs its
    // own test.
    if (file.HasRows && (!rows->is_array() || !rowsValid)) Damaged(path, "a row is not a game");
    // The rows must give exactly the figures: a row changed or lost since the
    // shard ran would make the merged CSV and report disagree.
    if (file.HasRows && StatsText(fromRows) != StatsText(file.Header.Cells.front().Stats))
        Damaged(path, "the rows do not give its figures");
    return file;
}

namespace {

std::string Pair(const TPartialFile& a, const TPartialFile& b) {
    return a.Path + " and " + b.Path;
}

// The first way two partials' studies differ, in words; empty when they are
// the same study.
std::string Difference(const TPartialHeader& a, const TPartialHeader& b) {
    // Threads and seconds are left out, as they may vary from shard to shard. Equal cell counts
    // must be settled before the loop, which indexes both lists by i and so also demands the same
    // order of settings.
    const TPartialStudy &x = a.Study, &y = b.Study;
    if (x.Command != y.Command) return "a " + x.Command + " and a " + y.Command;
    if (x.Seed != y.Seed)
        return "seeds " + std::to_string(x.Seed) + " and " + std::to_string(y.Seed);
    if (x.Games != y.Games)
        return std::to_string(x.Games) + " and " + std::to_string(y.Games) + " games";
    if (x.MaxSpins != y.MaxSpins)
        return "at most " + std::to_string(x.MaxSpins) + " and " + std::to_string(y.MaxSpins) +
               " spins";
    if (x.Method != y.Method)
        return std::string("methods ") + MethodName(x.Method) + " and " + MethodName(y.Method);
    if (x.Grid != y.Grid) return "different grids";
    if (a.Cells.size() != b.Cells.size()) return "different grids";
    for (size_t i = 0; i < a.Cells.size(); ++i)
        if (a.Cells[i].Settings != b.Cells[i].Settings)
            return "settings " + SettingsText(a.Cells[i].Settings) + " and " +
                   SettingsText(b.Cells[i].Settings);
    return "";
}

// Sorts the files by shard and checks that they are the shards of one study,
// each exactly once.
void CheckShards(std::vector<TPartialFile>& files) {
    // `files` must not be empty; MergePartials sees to that. `first` names the front slot rather
    // than a particular file, so after the sort it may be another one; the count read from it
    // below is unaffected, since all counts were found equal.
    const TPartialFile& first = files.front();
    for (const TPartialFile& file : files) {
        if (const std::string difference = Difference(first.Header, file.Header);
            !difference.empty())
            throw TPartialError(Pair(first, file) + " are partials of different studies (" +
                                difference + ")");
        if (file.Header.Shard.Count != first.Header.Shard.Count)
            throw TPartialError(Pair(first, file) + " are shards " + ShardText(first.Header.Shard) +
                                " and " + ShardText(file.Header.Shard) + ", which overlap");
    }
    std::stable_sort(files.begin(), files.end(), [](const TPartialFile& a, const TPartialFile& b) {
        return a.Header.Shard.Index < b.Header.Shard.Index;
    });
    for (size_t i = 1; i < files.size(); ++i)
        if (files[i].Header.Shard.Index == files[i - 1].Header.Shard.Index)
            throw TPartialError(Pair(files[i - 1], files[i]) + " are both shard " +
                                ShardText(files[i].Header.Shard));
    const uint64_t count = first.Header.Shard.Count;
    // Indices are now distinct and ShardFrom kept each below its count, so files.size() cannot
    // exceed count and the subtraction cannot wrap. With count 5 and shards 0 and 2, index 1 is
    // reported and 5 - 2 = 3 are absent, hence "and 2 more".
    for (uint64_t index = 0; index < count; ++index)
        if (index >= files.size() || files[index].Header.Shard.Index != index) {
            const uint64_t missing = count - files.size();
            throw TPartialError(
                "shard " + ShardText(index, count) + " is missing" +
                (missing > 1 ? " (and " + std::to_string(missing - 1) + " more)" : ""));
        }
}

} // namespace

TMergedPartials MergePartials(const std::vector<std::string>& paths) {
    if (paths.empty()) throw TPartialError("no partial files given");
    TMergedPartials merged;
    for (const std::string& path : paths)
        merged.Shards.push_back(ReadPartial(path));
    CheckShards(merged.Shards);
    const TPartialHeader& first = merged.Shards.front().Header;
    merged.Study = first.Study;
    merged.Cells.resize(first.Cells.size());
    for (const TPartialCell& cell : first.Cells)
        merged.Settings.push_back(cell.Settings);
    double seconds = 0;
    // Adding cells by position works because Difference found the same settings in the same order
    // in every file. Seconds add up, so shards of 40 and 30 seconds give 70, while threads take
    // the highest figure.
    for (const TPartialFile& shard : merged.Shards) {
        for (size_t i = 0; i < merged.Cells.size(); ++i)
            merged.Cells[i].Stats.Merge(shard.Header.Cells[i].Stats);
        seconds += shard.Header.Seconds;
        merged.Threads = std::max(merged.Threads, shard.Header.Threads);
    }
    // Each cell gets the same total time, since a partial stores one duration for all its cells.
    for (TStudyOutcome& cell : merged.Cells) {
        cell.GamesDone = cell.Stats.Games;
        cell.Elapsed = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(seconds));
    }
    return merged;
}

// Rows carry no game numbers; these follow from position, counted up from the shard's first game.
// With a range of 100 to 103, the end excluded, three rows become games 100, 101 and 102; a fourth
// fails at once and a shortfall after the parse. `visit` runs while the file is still being read,
// so it may have seen games before an exception comes.
void ForEachPartialGame(const TPartialFile& file,
                        const std::function<void(const TGameResult&)>& visit) {
    const TPartialHeader& header = file.Header;
    uint64_t index = header.Shard.Games.First;
    const auto onRow = [&](std::string_view row) {
        std::optional<TGameResult> game = GameFromRow(row);
        if (!game || index >= header.Shard.Games.End)
            Damaged(file.Path, "changed while being merged");
        game->Index = index;
        visit(*game);
        ++index;
    };
    try {
        ParseFile(file.Path, onRow);
    } catch (const TJson::exception&) {
        Damaged(file.Path, "changed while being merged");
    }
    if (index != header.Shard.Games.End) Damaged(file.Path, "changed while being merged");
}

} // namespace terzine
