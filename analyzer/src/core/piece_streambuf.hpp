// An output stream buffer that gathers text and hands it on in large
// pieces: the writers put many small pieces, which then cost next to
// nothing. What a piece goes to is the derived class's take().
#pragma once
#include <streambuf>
#include <vector>

namespace quarl {

class PieceStreamBuf : public std::streambuf {
public:
    PieceStreamBuf() : buf_(1 << 16) { setp(buf_.data(), buf_.data() + buf_.size()); }

protected:
    // Hands on bytes: those gathered (from pbase()) or a large piece
    // directly. False once it has failed.
    virtual bool take(const char* p, std::streamsize n) = 0;

    // What is gathered goes on; a derived class calls it in its destructor.
    bool drain() {
        const bool ok = take(pbase(), pptr() - pbase());
        setp(buf_.data(), buf_.data() + buf_.size());
        return ok;
    }
    int overflow(int c) override {
        if (!drain()) return traits_type::eof();
        if (c != traits_type::eof()) {
            *pptr() = static_cast<char>(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override { return drain() ? 0 : -1; }
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        if (n < static_cast<std::streamsize>(buf_.size()) / 4) return std::streambuf::xsputn(s, n);
        return drain() && take(s, n) ? n : 0;  // a large piece goes on without a copy
    }

private:
    std::vector<char> buf_;
};

}  // namespace quarl
