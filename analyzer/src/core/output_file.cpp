#include "core/output_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <random>
#include <streambuf>

#include "core/piece_streambuf.hpp"

namespace quarl {

namespace {

// The temporary files being written, for the signal handler: fixed storage
// that it can read without allocating.
constexpr int kSlots = 16;
constexpr size_t kPathRoom = 4096;
char g_tempPath[kSlots][kPathRoom];
volatile std::sig_atomic_t g_tempUsed[kSlots];

int claimSlot(const std::string& path) {
    if (path.size() >= kPathRoom) return -1;
    for (int i = 0; i < kSlots; ++i) {
        if (g_tempUsed[i]) continue;
        std::memcpy(g_tempPath[i], path.c_str(), path.size() + 1);
        g_tempUsed[i] = 1;
        return i;
    }
    return -1;  // not removed by a signal, but still by its owner
}

void releaseSlot(int slot) {
    if (slot >= 0) g_tempUsed[slot] = 0;
}

extern "C" void removeTemporaryFilesAndEnd(int sig) {
    for (int i = 0; i < kSlots; ++i)
        if (g_tempUsed[i]) ::unlink(g_tempPath[i]);
    // The handler was reset on entry: the signal, raised again, ends the
    // process once the handler returns, as if it had not been caught.
    ::raise(sig);
}

std::string directoryOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// The target's name, cut so that the temporary name stays a legal one.
std::string baseNameOf(const std::string& path) {
    size_t slash = path.find_last_of('/');
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    return base.substr(0, 100);
}

// A new file of this process's own: created exclusively and never through
// a link, with a name that others cannot foresee. -1 with errno set.
int createTemporary(const std::string& dir, const std::string& base, std::string& path) {
    static const char kChars[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::mt19937_64 rng{std::random_device{}() ^ static_cast<unsigned long long>(::getpid())};
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string suffix;
        for (int i = 0; i < 8; ++i) suffix += kChars[rng() % (sizeof kChars - 1)];
        path = dir + "/." + base + "." + suffix + ".tmp";
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    errno = EEXIST;
    return -1;
}

}  // namespace

// A stream buffer over the temporary file's descriptor; a failed write
// keeps the system's error number for the message.
class OutputFile::Buffer : public PieceStreamBuf {
public:
    explicit Buffer(int fd) : fd_(fd) {}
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

OutputFile::OutputFile(std::string target) : target_(std::move(target)) {
    fd_ = createTemporary(directoryOf(target_), baseNameOf(target_), temp_);
    if (fd_ < 0) {
        why_ = std::strerror(errno);
        temp_.clear();
    } else {
        slot_ = claimSlot(temp_);
        buffer_ = std::make_unique<Buffer>(fd_);
    }
    stream_ = std::make_unique<std::ostream>(buffer_.get());
    if (!buffer_) stream_->setstate(std::ios::badbit);
}

OutputFile::~OutputFile() { discard(); }

bool OutputFile::ok() const { return why_.empty() && buffer_ && buffer_->error() == 0; }

std::ostream& OutputFile::stream() { return *stream_; }

bool OutputFile::fail(int err) {
    if (why_.empty()) why_ = std::strerror(err ? err : EIO);
    discard();
    return false;
}

void OutputFile::discard() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temp_.empty()) {
        ::unlink(temp_.c_str());
        temp_.clear();
    }
    releaseSlot(slot_);
    slot_ = -1;
}

bool OutputFile::commit() {
    if (fd_ < 0) return fail(0);
    stream_->flush();
    if (buffer_->error()) return fail(buffer_->error());
    if (!*stream_) return fail(EIO);
    if (::fsync(fd_) != 0) return fail(errno);
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) return fail(errno);
    // rename replaces whatever stands at the target, a link included,
    // without following it.
    if (::rename(temp_.c_str(), target_.c_str()) != 0) return fail(errno);
    temp_.clear();
    releaseSlot(slot_);
    slot_ = -1;
    return true;
}

bool writeOutputFile(const std::string& path, const std::string& text, std::string& why) {
    OutputFile f(path);
    f.stream().write(text.data(), static_cast<std::streamsize>(text.size()));
    if (!f.commit()) {
        why = f.why();
        return false;
    }
    return true;
}

bool canCreateFileIn(const std::string& dir, std::string& why) {
    std::string path;
    int fd = createTemporary(dir.empty() ? std::string(".") : dir, "quarl", path);
    if (fd < 0) {
        why = std::strerror(errno);
        return false;
    }
    ::close(fd);
    ::unlink(path.c_str());
    return true;
}

void removeTemporaryFilesOnSignal() {
    for (int sig : {SIGTERM, SIGINT, SIGHUP, SIGPIPE}) {
        struct sigaction old {};
        if (::sigaction(sig, nullptr, &old) != 0) continue;
        // A run started with INT or HUP ignored (in the background, under
        // nohup) keeps them ignored; TERM always ends it.
        if (sig != SIGTERM && old.sa_handler == SIG_IGN) continue;
        struct sigaction sa {};
        sa.sa_handler = removeTemporaryFilesAndEnd;
        sigemptyset(&sa.sa_mask);
        sa.sa_flags = SA_RESETHAND;
        ::sigaction(sig, &sa, nullptr);
    }
}

}  // namespace quarl
