#pragma once

#include <optional>
#include <string>
#include <vector>

namespace terzine::test {

// Sets or unsets an environment variable for one test and puts it back.
class TEnvGuard {
  public:
    explicit TEnvGuard(const char* name);
    ~TEnvGuard();
    TEnvGuard(const TEnvGuard&) = delete;
    TEnvGuard& operator=(const TEnvGuard&) = delete;

    void Set(const std::string& value) const;
    void Unset() const;

  private:
    const char* Name;
    std::optional<std::string> Saved;
};

// One way an XDG base-directory variable can be set, and the folder it must
// give with HOME at /home/tester.
struct TXdgCase {
    std::string Name;
    std::optional<std::string> Value; // nothing: unset
    std::string Folder;
};

// Every folder taken from an XDG variable ($XDG_CONFIG_HOME, $XDG_STATE_HOME)
// follows the same rules: an absolute value is the folder; a relative or an
// empty one is invalid and ignored, as is none, and the folder is then
// `underHome` in the home folder. Sets HOME for its life and puts back both.
class TXdgVariable {
  public:
    TXdgVariable(const char* variable, const std::string& underHome);

    const std::vector<TXdgCase>& Cases() const { return All; }
    // Sets the variable as the case says.
    void Apply(const TXdgCase& c) const;

  private:
    TEnvGuard Variable;
    TEnvGuard Home{"HOME"};
    std::vector<TXdgCase> All;
};

} // namespace terzine::test
