/*
 * Formats game results as comma-separated rows in memory and passes them to the output in blocks
 * of about 1 MiB, the header leading the first.
 */
#include "study/StudyCsv.h"

#include "core/Text.h"

namespace terzine {

const char* const TStudyCsvFile::kHeader = "game,seed,end,spins,balance,min_balance,max_balance,max_stake,attacks,staked\n";

namespace {

constexpr size_t kBufferSize = 1 << 20;

} // namespace

TStudyCsvFile::TStudyCsvFile(std::string path) : File(std::move(path)) {
    // The spare 256 bytes leave room for the row that crosses the threshold, before the flush
    // check that follows it.
    Buffer.reserve(kBufferSize + 256);
    Buffer += kHeader;
}

void TStudyCsvFile::WriteRow(const TGameResult& game) {
    AppendDecimal(Buffer, game.Index);
    Buffer += ',';
    AppendDecimal(Buffer, game.Seed);
    Buffer += ',';
    Buffer += GameEndKey(game.End);
    for (int64_t value : {game.Spins, game.Balance, game.MinBalance, game.MaxBalance, game.MaxStake, game.Attacks,
                          game.Staked}) {
        Buffer += ',';
        AppendDecimal(Buffer, value);
    }
    Buffer += '\n';
    if (Buffer.size() >= kBufferSize) FlushBuffer();
}

void TStudyCsvFile::FlushBuffer() {
    File.Write(Buffer);
    Buffer.clear();
}

void TStudyCsvFile::Commit() {
    // Rows still below the flush threshold would otherwise be missing from the committed output.
    FlushBuffer();
    File.Commit();
}

} // namespace terzine
