// The session as JavaScript sees it: every rule stays in the engine, the
// binding only carries calls in and figures, streets and messages out.
#include "core/RunSettings.h"
#include "core/TextFile.h"
#include "session/Session.h"

#include <emscripten/bind.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace terzine {
namespace {

using emscripten::val;

// Files of the memory file system, which only this module sees.
constexpr const char* kSettingsPath = "/terzine-settings.ini";
constexpr const char* kImportPath = "/import.txt";
constexpr const char* kSavePath = "/save.txt";

// The host's messages, queued until JavaScript drains them: the page shows
// them after the call that raised them returns.
class TQueuedHost final : public TSessionHost {
  public:
    void StopRun() override { Push("stop", ""); }
    // The page steps the automatic run itself, so an attack never pauses it.
    bool PauseOnAttack() override { return false; }
    void Alert(const char* text) override { Push("alert", text); }
    void ShowMessage(const char* text) override { Push("message", text); }
    void ShowIoError(const TIoError& error) override { Push("io-error", error.what()); }
    void ShowFileWithoutSpins(const std::string& path) override { Push("no-spins", path); }

    val Drain() {
        val out = val::array();
        for (const auto& [kind, text] : Queue) {
            val message = val::object();
            message.set("kind", kind);
            message.set("text", text);
            out.call<void>("push", message);
        }
        Queue.clear();
        return out;
    }

  private:
    void Push(std::string kind, std::string text) {
        Queue.emplace_back(std::move(kind), std::move(text));
    }
    std::vector<std::pair<std::string, std::string>> Queue;
};

std::string ReadWholeFile(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const TSettingInfo* SettingByKey(const std::string& key) {
    for (const TSettingInfo& info : kSettings)
        if (key == info.Key) return &info;
    return nullptr;
}

class TWebGame {
  public:
    TWebGame() : Session(Host, kSettingsPath) {}

    // The five settings in the settings file's order, then a new game: the
    // settings file is the memory file system's, so every start is a first.
    void Start(int32_t stopWin, int32_t stopLoss, int32_t baseStake, int32_t stakeCap,
               int32_t risk) {
        Session.Start([] {});
        Session.ApplySettings(TRunSettings(stopWin, stopLoss, baseStake, stakeCap, risk));
        Session.NewGame();
    }
    void NewGame() { Session.NewGame(); }
    void SetSeed(uint32_t seed) { Session.SetSeed(seed); }
    uint32_t Seed() const { return Session.Generator().GetSeed(); }
    void ManualSpin(int32_t number) { Session.ManualSpin(number); }
    void AutoSpin() { Session.AutoSpin(); }
    bool Undo() { return Session.UndoSpin(); }
    bool ChangeSetting(const std::string& key, int32_t value) {
        const TSettingInfo* info = SettingByKey(key);
        if (!info) return false;
        Session.ChangeSetting(info->Member, value);
        return true;
    }

    // A spin list's bytes (a string or a Uint8Array), read by the same rules
    // as a file on the desktop.
    bool ImportSpins(const std::string& bytes) {
        // The file still being read keeps its own copy once unlinked.
        std::remove(kImportPath);
        if (!WriteFile(kImportPath, bytes)) return false;
        return Session.Import(kImportPath) == TSession::TImport::Opened;
    }
    bool IsReadingSpins() const { return Session.IsReadingSpinFile(); }

    // The bytes the desktop's save writes, from its one save path.
    std::string SaveText() const {
        if (!Session.SaveList(kSavePath)) return {};
        return ReadWholeFile(kSavePath);
    }

    val Figures() const {
        const TGame& game = Session.Game();
        val out = val::object();
        out.set("spins", static_cast<double>(game.SpinCount));
        out.set("balance", static_cast<double>(game.Balance));
        out.set("max_balance", static_cast<double>(game.MaxBalance));
        out.set("min_balance", static_cast<double>(game.MinBalance));
        out.set("max_stake", static_cast<double>(game.MaxStakeSeen));
        out.set("attacks", static_cast<double>(game.AttackCount));
        return out;
    }
    val Settings() const {
        const TRunSettings settings = TRunSettings::From(Session.Game());
        val out = val::object();
        for (const TSettingInfo& info : kSettings)
            out.set(info.Key, settings.*info.Member);
        return out;
    }
    // The next spin: its stake, whether it attacks, and the streets (0..12)
    // shown as played.
    val NextSpin() const {
        const TGame& game = Session.Game();
        val streets = val::array();
        for (int32_t street = 0; street <= TGame::kStreets; ++street)
            if (game.IsShownAsPlayed(street)) streets.call<void>("push", street);
        val out = val::object();
        out.set("stake", static_cast<double>(game.Stake));
        out.set("attacking", game.Attacking != 0);
        out.set("streets", streets);
        return out;
    }
    // The number list with each number's street, newest first as the
    // session lists them.
    val Spins() const {
        const TSpinHistory& history = Session.Spins();
        val out = val::array();
        for (size_t row = 0; row < history.NumberCount(); ++row) {
            val spin = val::object();
            spin.set("number", history.NumberAtRow(row));
            spin.set("street", history.StreetAtRow(row));
            out.call<void>("push", spin);
        }
        return out;
    }
    val DrainMessages() { return Host.Drain(); }

  private:
    static bool WriteFile(const char* path, const std::string& bytes) {
        std::ofstream out(path, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return static_cast<bool>(out);
    }

    TQueuedHost Host;
    TSession Session;
};

} // namespace
} // namespace terzine

EMSCRIPTEN_BINDINGS(terzine_engine) {
    using terzine::TWebGame;
    emscripten::class_<TWebGame>("Game")
        .constructor<>()
        .function("start", &TWebGame::Start)
        .function("newGame", &TWebGame::NewGame)
        .function("setSeed", &TWebGame::SetSeed)
        .function("seed", &TWebGame::Seed)
        .function("manualSpin", &TWebGame::ManualSpin)
        .function("autoSpin", &TWebGame::AutoSpin)
        .function("undo", &TWebGame::Undo)
        .function("changeSetting", &TWebGame::ChangeSetting)
        .function("importSpins", &TWebGame::ImportSpins)
        .function("isReadingSpins", &TWebGame::IsReadingSpins)
        .function("saveText", &TWebGame::SaveText)
        .function("figures", &TWebGame::Figures)
        .function("settings", &TWebGame::Settings)
        .function("nextSpin", &TWebGame::NextSpin)
        .function("spins", &TWebGame::Spins)
        .function("drainMessages", &TWebGame::DrainMessages);
}
