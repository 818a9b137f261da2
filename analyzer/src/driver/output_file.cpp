#include "driver/output_file.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/piece_streambuf.hpp"

namespace quarl {

namespace {

// An output stream buffer on a file descriptor; remembers the first error.
class FdBuf : public PieceStreamBuf {
public:
    explicit FdBuf(int fd) : fd_(fd) {}
    ~FdBuf() override { drain(); }
    int error() const { return error_; }

protected:
    bool take(const char* p, std::streamsize size) override {
        const char* end = p + size;
        while (p < end && !error_) {
            ssize_t n = ::write(fd_, p, static_cast<size_t>(end - p));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) error_ = n < 0 ? errno : EIO;
            else p += n;
        }
        return !error_;
    }

private:
    int fd_;
    int error_ = 0;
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
