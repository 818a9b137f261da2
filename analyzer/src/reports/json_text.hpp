// Pieces of the JSON and SARIF outputs: a buffer that writes them in large
// pieces, strings as JSON writes them, paths as URIs.
#pragma once
#include <cstring>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace quarl {

// Text gathered for a stream and handed on in large pieces; the writers put
// hundreds of small pieces a finding, which must cost next to nothing.
class TextBuffer {
public:
    explicit TextBuffer(std::ostream& out) : out_(out), buf_(kSize), at_(buf_.data()) {}
    TextBuffer(const TextBuffer&) = delete;
    TextBuffer& operator=(const TextBuffer&) = delete;
    ~TextBuffer() { flush(); }

    void put(char c) {
        room(1);
        *at_++ = c;
    }
    void put(std::string_view s) {
        room(s.size());
        std::memcpy(at_, s.data(), s.size());
        at_ += s.size();
    }
    template <size_t N>
    void put(const char (&text)[N]) {
        room(N - 1);
        std::memcpy(at_, text, N - 1);  // of a size known here: no call
        at_ += N - 1;
    }
    void number(long v);
    // `s` as a JSON string, in quotes. Bytes that are not UTF-8 become
    // U+FFFD, so the document is always valid UTF-8.
    void jsonString(std::string_view s);
    void flush();

private:
    static constexpr size_t kSize = 1 << 16;
    std::ostream& out_;
    std::vector<char> buf_;
    char* at_;
    void room(size_t n) {
        if (static_cast<size_t>(buf_.data() + buf_.size() - at_) < n) grow(n);
    }
    void grow(size_t n);
};

// `s` as a JSON string, in quotes (as TextBuffer::jsonString).
std::string jsonString(std::string_view s);

// A path as the path of a URI: letters, digits, "-._~" and "/" stand as
// they are, every other byte (blanks, non-ASCII, "%", "#") is percent-encoded.
std::string uriPath(std::string_view path);

}  // namespace quarl
