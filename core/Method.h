#pragma once

// Who decides the streets: the automatic method, or a person choosing them
// spin by spin. A study, the exact answer and every report name it.

#include <optional>
#include <string>

namespace terzine {

enum class TMethod { Auto, Manual };

// The names a method goes by on the command line, in reports and in partial
// files: auto, manual.
inline const char* MethodName(TMethod method) {
    return method == TMethod::Auto ? "auto" : "manual";
}

inline std::optional<TMethod> MethodNamed(const std::string& name) {
    for (const TMethod method : {TMethod::Auto, TMethod::Manual})
        if (name == MethodName(method)) return method;
    return std::nullopt;
}

} // namespace terzine
