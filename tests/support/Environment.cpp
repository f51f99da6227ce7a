/*
 * Saves an environment variable's value when a guard is made and puts it back, or unsets the
 * variable again, when the guard goes. The XDG fixture holds two such guards and a table of cases,
 * each with the folder it must give.
 */
#include "support/Environment.h"

#include <cstdlib>

namespace terzine::test {

// Keeps the pointer, not a copy, so `name` must outlive the guard.
TEnvGuard::TEnvGuard(const char* name) : Name(name) {
    if (const char* value = std::getenv(name)) Saved = value;
}

TEnvGuard::~TEnvGuard() {
    if (Saved)
        ::setenv(Name, Saved->c_str(), 1);
    else
        ::unsetenv(Name);
}

void TEnvGuard::Set(const std::string& value) const {
    ::setenv(Name, value.c_str(), 1);
}

void TEnvGuard::Unset() const {
    ::unsetenv(Name);
}

TXdgVariable::TXdgVariable(const char* variable, const std::string& underHome)
    : Variable(variable) {
    // The Home guard has saved HOME before this body runs, so the overwrite is undone at the end.
    Home.Set("/home/tester");
    const std::string name(variable);
    const std::string fallback = "/home/tester/" + underHome;
    All = {
        {"absolute " + name, "/srv/xdg", "/srv/xdg"},
        {"relative " + name + " is ignored", "rel/xdg", fallback},
        {"empty " + name + " is ignored", "", fallback},
        {"no " + name, std::nullopt, fallback},
    };
}

void TXdgVariable::Apply(const TXdgCase& c) const {
    // An empty string is a value and is set as such; only nullopt unsets.
    if (c.Value)
        Variable.Set(*c.Value);
    else
        Variable.Unset();
}

} // namespace terzine::test
