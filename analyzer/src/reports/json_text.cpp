#include "reports/json_text.hpp"

#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace quarl {

namespace {

// Length of the well-formed UTF-8 sequence at s[i] (RFC 3629: no overlong
// forms, no surrogates, nothing above U+10FFFF); 0 when there is none.
size_t utf8Length(std::string_view s, size_t i) {
    const auto at = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = at(i);
    size_t n = 0;
    unsigned char lo = 0x80, hi = 0xBF;  // the range of the second byte
    if (c >= 0xC2 && c <= 0xDF) n = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) lo = 0xA0;
        if (c == 0xED) hi = 0x9F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) lo = 0x90;
        if (c == 0xF4) hi = 0x8F;
    } else {
        return 0;
    }
    if (i + n > s.size() || at(i + 1) < lo || at(i + 1) > hi) return 0;
    for (size_t k = 2; k < n; ++k)
        if ((at(i + k) & 0xC0) != 0x80) return 0;
    return n;
}

// The bytes a JSON string holds as they are: printable ASCII but quote and backslash.
struct PlainBytes {
    bool at[256] = {};
    PlainBytes() {
        for (int c = 0x20; c < 0x7F; ++c) at[c] = c != '"' && c != '\\';
    }
    bool operator[](unsigned char c) const { return at[c]; }
};
const PlainBytes kPlain;

// Whether the eight bytes at p all stand as they are: each from 0x20 to
// 0x7E, none a quote or a backslash.
bool plainWord(const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    constexpr std::uint64_t ones = 0x0101010101010101ULL, highs = 0x8080808080808080ULL;
    if (w & highs) return false;  // not ASCII
    // with every byte below 0x80, a byte's high bit tells it alone: below
    // 0x20, 0x7F, a quote or a backslash
    const auto zeroIn = [&](std::uint64_t v) { return (v - ones) & ~v & highs; };
    return !((w - 0x20 * ones) & highs) && !((w + ones) & highs) && !zeroIn(w ^ (0x22 * ones)) &&
           !zeroIn(w ^ (0x5C * ones));
}

// Writes `s` as a JSON string at `out`, which has room for 6 bytes a byte
// of `s` and 2 more; returns the end.
char* escapeJson(char* out, std::string_view s) {
    static const char kHex[] = "0123456789abcdef";
    *out++ = '"';
    for (size_t i = 0; i < s.size();) {
        if (i + 8 <= s.size() && plainWord(s.data() + i)) {
            std::memcpy(out, s.data() + i, 8);
            out += 8;
            i += 8;
            continue;
        }
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (kPlain[c]) {
            *out++ = static_cast<char>(c);
            ++i;
            continue;
        }
        if (c >= 0x80) {
            if (size_t n = utf8Length(s, i)) {
                std::memcpy(out, s.data() + i, n);
                out += n;
                i += n;
                continue;
            }
        }
        ++i;
        const char* escape = nullptr;
        switch (c) {
            case '"': escape = "\\\""; break;
            case '\\': escape = "\\\\"; break;
            case '\n': escape = "\\n"; break;
            case '\r': escape = "\\r"; break;
            case '\t': escape = "\\t"; break;
            case '\b': escape = "\\b"; break;
            case '\f': escape = "\\f"; break;
            default: break;
        }
        if (escape) {
            *out++ = escape[0];
            *out++ = escape[1];
        } else if (c >= 0x80) {
            std::memcpy(out, "\xEF\xBF\xBD", 3);  // U+FFFD for a byte that is no UTF-8
            out += 3;
        } else {
            std::memcpy(out, "\\u00", 4);
            out[4] = kHex[c >> 4];
            out[5] = kHex[c & 15];
            out += 6;
        }
    }
    *out++ = '"';
    return out;
}

}  // namespace

void TextBuffer::number(long v) {
    room(24);  // the digits of any long, and its sign
    at_ = std::to_chars(at_, at_ + 24, v).ptr;
}

void TextBuffer::jsonString(std::string_view s) {
    room(s.size() * 6 + 2);
    at_ = escapeJson(at_, s);
}

void TextBuffer::flush() {
    out_.write(buf_.data(), at_ - buf_.data());
    at_ = buf_.data();
}

void TextBuffer::grow(size_t n) {
    flush();
    if (n > buf_.size()) {
        buf_.resize(n);
        at_ = buf_.data();
    }
}

std::string jsonString(std::string_view s) {
    std::string out(s.size() * 6 + 2, '\0');
    out.resize(static_cast<size_t>(escapeJson(&out[0], s) - out.data()));
    return out;
}

std::string uriPath(std::string_view path) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(path.size());
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

}  // namespace quarl
