#include "driver/output_file.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <streambuf>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarl {

namespace {

// An output stream buffer on a file descriptor; remembers the first error.
class FdBuf : public std::streambuf {
public:
    explicit FdBuf(int fd) : fd_(fd), buf_(1 << 16) { setp(buf_.data(), buf_.data() + buf_.size()); }
    int error() const { return error_; }

protected:
    int overflow(int c) override {
        if (!drain()) return traits_type::eof();
        if (c != traits_type::eof()) {
            *pptr() = static_cast<char>(c);
            pbump(1);
        }
        return traits_type::not_eof(c);
    }
    int sync() override { return drain() ? 0 : -1; }
    // large pieces go to the file without a copy
    std::streamsize xsputn(const char* s, std::streamsize n) override {
        if (n < static_cast<std::streamsize>(buf_.size()) / 4) return std::streambuf::xsputn(s, n);
        if (!drain()) return 0;
        writeAll(s, static_cast<size_t>(n));
        return error_ ? 0 : n;
    }

private:
    int fd_;
    std::vector<char> buf_;
    int error_ = 0;
    void writeAll(const char* p, size_t size) {
        const char* end = p + size;
        while (p < end && !error_) {
            ssize_t n = ::write(fd_, p, static_cast<size_t>(end - p));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) error_ = n < 0 ? errno : EIO;
            else p += n;
        }
    }
    bool drain() {
        writeAll(pbase(), static_cast<size_t>(pptr() - pbase()));
        setp(buf_.data(), buf_.data() + buf_.size());
        return !error_;
    }
};

}  // namespace

bool writeOutputFile(const std::string& path, const std::function<void(std::ostream&)>& write, std::string& why) {
    std::string tmp = path + ".XXXXXX";
    std::vector<char> name(tmp.begin(), tmp.end());
    name.push_back('\0');
    // mkstemp creates the file exclusively (O_CREAT | O_EXCL): never through a link
    int fd = ::mkstemp(name.data());
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    tmp.assign(name.data());
    // the permissions of a file created the usual way, not mkstemp's 0600
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    int error = 0;
    {
        FdBuf buf(fd);
        std::ostream out(&buf);
        write(out);
        out.flush();
        error = buf.error();
        if (!error && !out) error = EIO;
    }
    if (::close(fd) != 0 && !error) error = errno;
    if (!error && std::rename(tmp.c_str(), path.c_str()) != 0) error = errno;
    if (error) {
        ::unlink(tmp.c_str());
        why = std::strerror(error);
        return false;
    }
    return true;
}

}  // namespace quarl
