#pragma once

#include "session/Journal.h"

#include <string>
#include <vector>

namespace terzine::test {

// One line of text an entry, the same whether the entry was written or read.
inline std::string KindName(TSpinKind kind) {
    switch (kind) {
    case TSpinKind::Drawn:
        return "drawn";
    case TSpinKind::FromFile:
        return "file";
    case TSpinKind::Manual:
        return "manual";
    }
    return "kind " + std::to_string(static_cast<int>(kind));
}

// Records what a journal holds, as lines.
class TEntryLog final : public TJournalVisitor {
  public:
    std::vector<std::string> Lines;

    void OnStart(const TRunSettings& s, uint32_t seed) override {
        std::string line = "start";
        // Appended piece by piece: GCC 12 at -O3 takes a literal + temporary
        // string for an overlapping copy (-Werror=restrict).
        for (const TSettingInfo& info : kSettings) {
            line += ' ';
            line += std::to_string(s.*info.Member);
        }
        Lines.push_back(line + " seed " + std::to_string(seed));
    }
    void OnReseed(uint32_t seed) override { Lines.push_back("reseed " + std::to_string(seed)); }
    void OnSpinFileOpened(std::string_view path) override {
        Lines.push_back("open " + std::string(path));
    }
    void OnSpinFileClosed() override { Lines.push_back("close"); }
    void OnSpinFileLineSkipped() override { Lines.push_back("skip"); }
    void OnSpin(TSpinKind kind, int32_t number) override {
        Lines.push_back(KindName(kind) + " " + std::to_string(number));
    }
    void OnUndo() override { Lines.push_back("undo"); }
    void OnSettingChanged(int index, int32_t value) override {
        Lines.push_back("set " + std::to_string(index) + " " + std::to_string(value));
    }
};

inline std::vector<std::string> LinesOf(const TJournalReading& reading) {
    TEntryLog log;
    reading.Replay(log);
    return log.Lines;
}

// Each entry's bytes on its own, as the encoder makes them.
class TEntryBytes {
  public:
    std::vector<std::string> Entries;

    void Start(const TRunSettings& s, uint32_t seed) { Encoder.Start(Next(), s, seed); }
    void Reseed(uint32_t seed) { Encoder.Reseed(Next(), seed); }
    void SpinFileOpened(std::string_view path) { Encoder.SpinFileOpened(Next(), path); }
    void SpinFileClosed() { Encoder.SpinFileClosed(Next()); }
    void SpinFileLineSkipped() { Encoder.SpinFileLineSkipped(Next()); }
    void Spin(TSpinKind kind, int32_t number) { Encoder.Spin(Next(), kind, number); }
    void Undo() { Encoder.Undo(Next()); }
    void SettingChanged(int index, int32_t value) { Encoder.SettingChanged(Next(), index, value); }

    std::string Journal() const {
        std::string bytes(TJournalEncoder::kHeader);
        for (const std::string& entry : Entries)
            bytes += entry;
        return bytes;
    }

  private:
    std::string& Next() { return Entries.emplace_back(); }
    TJournalEncoder Encoder;
};

// A short game with every kind of entry, played on any sink with the
// writer's methods; the lines are what a reader must give back.
template <typename Sink> void PlaySmallGame(Sink& sink) {
    sink.Start({50, 1000, 1, 64, 5}, 12345);
    sink.Spin(TSpinKind::Drawn, 17);
    sink.Spin(TSpinKind::Drawn, 0);
    sink.Reseed(987654321);
    sink.Spin(TSpinKind::Manual, 36);
    sink.Undo();
    sink.SettingChanged(4, 7);
    sink.SpinFileOpened("/tmp/spins.txt");
    sink.Spin(TSpinKind::FromFile, 5);
    sink.SpinFileLineSkipped();
    sink.SpinFileClosed();
    sink.Start({50, 1000, 1, 64, 7}, 4000000000u);
    sink.Spin(TSpinKind::Manual, 12);
}

inline const std::vector<std::string> kSmallGameLines = {
    "start 50 1000 1 64 5 seed 12345",
    "drawn 17",
    "drawn 0",
    "reseed 987654321",
    "manual 36",
    "undo",
    "set 4 7",
    "open /tmp/spins.txt",
    "file 5",
    "skip",
    "close",
    "start 50 1000 1 64 7 seed 4000000000",
    "manual 12",
};

} // namespace terzine::test
