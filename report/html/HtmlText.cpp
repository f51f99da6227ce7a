#include "report/html/HtmlText.h"

#include "report/NumberText.h"

namespace terzine {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD

// The length of the well-formed UTF-8 sequence that starts `text`, or 0 when
// its first byte starts none: a stray continuation byte, a lead byte that
// no sequence may use, a sequence cut short, an overlong form, a surrogate or
// a code point past U+10FFFF.
std::size_t SequenceLength(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    // The second byte's range is narrower than 80..BF exactly where a
    // sequence would be overlong, a surrogate or past U+10FFFF.
    unsigned char low = 0x80, high = 0xBF;
    if (lead < 0x80)
        return 1;
    else if (lead >= 0xC2 && lead <= 0xDF)
        length = 2;
    else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else
        return 0;
    if (text.size() < length || byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    return length;
}

// U+FFFE and U+FFFF are well-formed UTF-8 but no XML character.
bool IsXmlNonCharacter(std::string_view sequence) {
    return sequence == "\xEF\xBF\xBE" || sequence == "\xEF\xBF\xBF";
}

// A single byte below 0x80, escaped.
void AppendEscapedAscii(std::string& escaped, char c) {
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
            escaped += kReplacement;
        else
            escaped += c;
    }
}

} // namespace

std::string XmlEscaped(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    while (!text.empty()) {
        const std::size_t length = SequenceLength(text);
        if (length == 1) {
            AppendEscapedAscii(escaped, text.front());
            text.remove_prefix(1);
            continue;
        }
        // A path or a command line may hold any bytes, but a page that is not
        // UTF-8 is not XML: each byte that starts no character is replaced
        // on its own, and the next byte is read afresh.
        const std::string_view sequence = text.substr(0, length == 0 ? 1 : length);
        escaped += length == 0 || IsXmlNonCharacter(sequence) ? kReplacement : sequence;
        text.remove_prefix(sequence.size());
    }
    return escaped;
}

std::string Attribute(std::string_view name, std::string_view value) {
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
    return FixedText(value, decimals, TMinusZero::Dropped);
}

} // namespace terzine
