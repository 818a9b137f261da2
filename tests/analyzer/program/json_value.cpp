/*
 * Parses JSON text into the Json tree by recursive descent: parseJson builds a Reader over the
 * text and asks it for one document, which is a single value followed only by blanks. The Reader
 * keeps a byte offset p_ into the text it borrows. value looks at the first non-blank byte and
 * picks the object, array, string, literal or number branch, and each branch moves p_ past what it
 * consumed. Malformed input ends in fail, which throws std::runtime_error naming the byte offset,
 * so no partial tree is returned.
 */
#include "json_value.hpp"

#include <cstdlib>
#include <stdexcept>

namespace qt {

namespace {

class Reader {
public:
    // Only a reference to the text is kept, so the string must outlive the Reader; parseJson meets
    // this by using the Reader within a single expression.
    explicit Reader(const std::string& t) : t_(t) {}

    Json document() {
        Json v = value();
        blanks();
        // Only blanks may follow the first value: for "1 2" the value ends at byte 1, blanks moves
        // to byte 2, and the parse fails there.
        if (p_ != t_.size()) fail("text after the document");
        return v;
    }

private:
    const std::string& t_;
    size_t p_ = 0;

    [[noreturn]] void fail(const std::string& what) const {
        throw std::runtime_error("JSON: " + what + " at byte " + std::to_string(p_));
    }
    void blanks() {
        while (p_ < t_.size() && (t_[p_] == ' ' || t_[p_] == '\n' || t_[p_] == '\r' || t_[p_] == '\t')) ++p_;
    }
    // Skips blanks first, so callers need not; it fails at the end of the text as well as on a
    // different byte.
    void expect(char c) {
        blanks();
        if (p_ >= t_.size() || t_[p_] != c) fail(std::string("expected ") + c);
        ++p_;
    }
    // Compares w at p_ without skipping blanks and advances only on a full match; near the end of
    // the text a shorter remainder simply does not match.
    bool word(const char* w) {
        size_t n = std::string(w).size();
        if (t_.compare(p_, n, w) != 0) return false;
        p_ += n;
        return true;
    }

    // Picks the one- to four-byte UTF-8 form by range. For example, 0xE9 is below 0x800, so it
    // becomes 0xC0|3 = 0xC3 followed by 0x80|0x29 = 0xA9.
    static void utf8(std::string& out, unsigned cp) {
        if (cp < 0x80) {
            out += static_cast<char>(cp);
        } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
        }
    }

    unsigned hex4() {
        if (p_ + 4 > t_.size()) fail("short \\u escape");
        // Consumes exactly four bytes and reads them as base 16.
        unsigned v = static_cast<unsigned>(std::strtoul(t_.substr(p_, 4).c_str(), nullptr, 16));
        p_ += 4;
        return v;
    }

    std::string string() {
        expect('"');
        std::string out;
        while (true) {
            if (p_ >= t_.size()) fail("unterminated string");
            char c = t_[p_++];
            if (c == '"') return out;
            // Raw bytes below 0x20 must be escaped inside a JSON string, so a raw one ends the
            // parse.
            if (static_cast<unsigned char>(c) < 0x20) fail("control character in a string");
            if (c != '\\') {
                out += c;
                continue;
            }
            if (p_ >= t_.size()) fail("unterminated escape");
            char e = t_[p_++];
            switch (e) {
                case '"': out += '"'; break;
                case '\\': out += '\\'; break;
                case '/': out += '/'; break;
                case 'b': out += '\b'; break;
                case 'f': out += '\f'; break;
                case 'n': out += '\n'; break;
                case 'r': out += '\r'; break;
                case 't': out += '\t'; break;
                case 'u': {
                    unsigned cp = hex4();
                    if (cp >= 0xD800 && cp < 0xDC00 && word("\\u")) cp = 0x10000 + ((cp - 0xD800) << 10) + (hex4() - 0xDC00);
                    utf8(out, cp);
                    break;
                }
                default: fail("bad escape");
            }
        }
    }

    Json value() {
        blanks();
        if (p_ >= t_.size()) fail("missing value");
        Json v;
        char c = t_[p_];
        if (c == '{') {
            v.kind = Json::Kind::Object;
            ++p_;
            blanks();
            // An empty object is handled before the loop, because the loop demands a key after
            // every '{' or ','.
            if (p_ < t_.size() && t_[p_] == '}') {
                ++p_;
                return v;
            }
            while (true) {
                std::string key = string();
                expect(':');
                // A repeated key is an error rather than letting the later value win.
                if (v.members.count(key)) fail("member " + key + " twice");
                v.members[key] = value();
                blanks();
                if (p_ < t_.size() && t_[p_] == ',') {
                    ++p_;
                    continue;
                }
                // After a member, either a comma continues or the closing brace must follow. A
                // trailing comma fails inside string(), because the next byte is '}' rather than a
                // quote.
                expect('}');
                return v;
            }
        }
        if (c == '[') {
            v.kind = Json::Kind::Array;
            ++p_;
            blanks();
            if (p_ < t_.size() && t_[p_] == ']') {
                ++p_;
                return v;
            }
            while (true) {
                // A trailing comma in an array fails one level down: value() sees ']' and reaches
                // the number branch, which consumes nothing.
                v.items.push_back(value());
                blanks();
                if (p_ < t_.size() && t_[p_] == ',') {
                    ++p_;
                    continue;
                }
                expect(']');
                return v;
            }
        }
        if (c == '"') {
            v.kind = Json::Kind::String;
            v.string = string();
            return v;
        }
        if (word("true") || word("false")) {
            v.kind = Json::Kind::Bool;
            // Both words end in 'e', and only "true" has 'u' before it, so this tells them apart
            // once word has moved p_ past either one.
            v.boolean = t_[p_ - 1] == 'e' && t_[p_ - 2] == 'u';
            return v;
        }
        // A null keeps the Kind::Null given by the member initializer.
        if (word("null")) return v;
        char* end = nullptr;
        v.kind = Json::Kind::Number;
        // strtod decides where the number ends, and p_ is moved to that point; if strtod consumes
        // nothing, the byte starts no value.
        v.number = std::strtod(t_.c_str() + p_, &end);
        if (end == t_.c_str() + p_) fail("unexpected character");
        p_ = static_cast<size_t>(end - t_.c_str());
        return v;
    }
};

}  // namespace

// A missing key returns the one static null value. So does any non-object, because its members map
// is empty. As a result, chained lookups such as j["a"]["b"] never throw.
const Json& Json::operator[](const std::string& key) const {
    static const Json none;
    auto it = members.find(key);
    return it == members.end() ? none : it->second;
}

Json parseJson(const std::string& text) { return Reader(text).document(); }

}  // namespace qt
