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

private:
    int fd_;
    std::vector<char> buf_;
    int error_ = 0;
    bool drain() {
        const char* p = pbase();
        while (p < pptr() && !error_) {
            ssize_t n = ::write(fd_, p, static_cast<size_t>(pptr() - p));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) error_ = n < 0 ? errno : EIO;
            else p += n;
        }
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
