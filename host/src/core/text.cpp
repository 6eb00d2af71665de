/*
 * Converts command-line arguments to UTF-8 for the engine. UTF-16 text is encoded by hand, and
 * byte text is kept only when it is well-formed UTF-8. Any malformed input yields an empty string
 * rather than a partial one, so one bad argument becomes "" in its slot.
 */
#include "core/text.h"

namespace zembora::host {

namespace {

// Encodes one code point in one to four bytes; for example, U+00E9 gives 0xC3 0xA9.
void append(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool isHigh(char16_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLow(char16_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

} // namespace

std::string toUtf8(const char16_t *text)
{
    std::string out;
    if (!text)
        return out;
    for (const char16_t *p = text; *p; ++p) {
        if (isHigh(*p)) {
            // A high surrogate at the end meets the terminator, which is not a low surrogate, so
            // the text is rejected.
            if (!isLow(p[1]))
                return {};
            // For the pair 0xD83D 0xDE00 this gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600,
            // which is written as four bytes.
            append(out, 0x10000 + ((char32_t(*p) - 0xD800) << 10) + (char32_t(p[1]) - 0xDC00));
            ++p;
        } else if (isLow(*p)) {
            return {};
        } else {
            append(out, *p);
        }
    }
    return out;
}

std::string validUtf8OrEmpty(std::string_view text)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    std::size_t i = 0;
    while (i < text.size()) {
        const unsigned char b = byte(i);
        std::size_t extra;
        char32_t c, minimum;
        if (b < 0x80) {
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            extra = 1, c = b & 0x1F, minimum = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2, c = b & 0x0F, minimum = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3, c = b & 0x07, minimum = 0x10000;
        } else {
            return {};
        }
        // The lead byte promises extra continuation bytes; if fewer remain in the text, it is
        // rejected.
        if (i + extra >= text.size())
            return {};
        for (std::size_t k = 1; k <= extra; ++k) {
            if ((byte(i + k) & 0xC0) != 0x80)
                return {};
            c = (c << 6) | (byte(i + k) & 0x3F);
        }
        // Rejects overlong forms, values past U+10FFFF and surrogates. For example, C0 80 decodes
        // to 0, which is below 0x80.
        if (c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return {};
        i += extra + 1;
    }
    return std::string(text);
}

std::vector<std::string> engineArguments(int count, const char16_t *const *arguments)
{
    std::vector<std::string> out;
    // Index 0 is the program name and is skipped; a null array gives no arguments.
    for (int i = 1; arguments && i < count; ++i)
        out.push_back(toUtf8(arguments[i]));
    return out;
}

std::vector<std::string> engineArguments(int argc, const char *const *argv)
{
    std::vector<std::string> out;
    for (int i = 1; argv && i < argc; ++i)
        out.push_back(argv[i] ? validUtf8OrEmpty(argv[i]) : std::string());
    return out;
}

} // namespace zembora::host
