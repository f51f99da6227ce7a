/*
 * Builds markup as strings: Attribute and Element pass their value or text through XmlEscaped,
 * while names, tags and the attributes given to Element go in as they are.
 */
#include "study/HtmlText.h"

#include <cstdio>

namespace terzine {

// Works byte by byte; text already escaped would have its ampersands escaped again.
std::string XmlEscaped(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    // Bytes from 0x80 up may be negative as char, hence the unsigned cast below, which lets UTF-8
    // sequences through whole.
    for (const char c : text) {
        switch (c) {
        case '&':
            escaped += "&amp;";
            break;
        case '<':
            escaped += "&lt;";
            break;
        case '>':
            escaped += "&gt;";
            break;
        case '"':
            escaped += "&quot;";
            break;
        case '\'':
            escaped += "&#39;";
            break;
        default:
            // Control characters other than tab and line ends are not allowed
            // in XML at all, even as references.
            if (static_cast<unsigned char>(c) < 0x20 && c != '\t' && c != '\n' && c != '\r')
                escaped += "\xEF\xBF\xBD";
            else
                escaped += c;
        }
    }
    return escaped;
}

std::string Attribute(std::string_view name, std::string_view value) {
    // The leading space lets results be joined and placed straight after a tag name.
    std::string text = " ";
    text += name;
    text += "=\"";
    text += XmlEscaped(value);
    text += '"';
    return text;
}

std::string Element(std::string_view tag, std::string_view text, std::string_view attributes) {
    std::string element = "<";
    element += tag;
    element += attributes;
    element += '>';
    element += XmlEscaped(text);
    element += "</";
    element += tag;
    element += '>';
    return element;
}

std::string Fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    // "-0.0" reads oddly in a chart or a table.
    std::string result = text;
    // With one decimal, -0.04 prints as "-0.0", which has no other digit and loses its sign;
    // "-0.1" keeps it.
    if (result.starts_with('-') && result.find_first_not_of("-0.") == std::string::npos)
        result.erase(0, 1);
    return result;
}

} // namespace terzine
