#pragma once

// Building the text of an XHTML page or an SVG picture: every text and
// attribute value goes through XmlEscaped, so a command line or a caption
// can never break the markup.

#include <string>
#include <string_view>

namespace terzine {

// `text` with &, <, >, " and ' written as character references, and U+FFFD
// (the replacement character) for what XML cannot hold: each byte that is not
// part of well-formed UTF-8, control characters other than tab and line ends,
// and U+FFFE and U+FFFF.
std::string XmlEscaped(std::string_view text);

// ` name="value"`, the value escaped.
std::string Attribute(std::string_view name, std::string_view value);

// `<tag attributes>text</tag>`, the text escaped; `attributes` as Attribute
// builds them.
std::string Element(std::string_view tag, std::string_view text, std::string_view attributes = "");

// A number with `decimals` decimals, for coordinates and figures: as the
// reports write it, but never "-0.0".
std::string Fixed(double value, int decimals);

} // namespace terzine
