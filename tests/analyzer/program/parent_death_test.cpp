// The front end starts quarl with VQXRTE=1 in its environment; when the
// front end is killed, quarl must end too rather than run on and write into
// a report directory that is being removed. Started by anything else, quarl
// runs to its end whatever happens to its parent.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>

#include "harness.hpp"

namespace {

struct DeathCase {
    const char* name;
    bool startedByFrontEnd;  // VQXRTE set
};

void PrintTo(const DeathCase& c, std::ostream* os) { *os << c.name; }

class ParentKilled : public ::testing::TestWithParam<DeathCase> {};

// Waits for the analyzer to end; the limit only catches one that never does.
bool waitForEnd(pid_t pid, int& status) {
    for (int i = 0; i < 6000; ++i) {
        pid_t r = ::waitpid(pid, &status, WNOHANG);
        if (r == pid) return true;
        if (r < 0 && errno != EINTR) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TEST_P(ParentKilled, TheAnalyzerFollowsOnlyWhenTheFrontEndStartedIt) {
    const DeathCase& c = GetParam();
    // This process adopts the analyzer once its parent is gone, to see how it ends.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    std::string dir = qt::freshDir(std::string("parent-death-") + c.name);
    qt::writeFile(dir + "/a.f", "      PROGRAM P\n      PRINT *, 1\n      END\n");
    // Console text far beyond what a pipe holds: the analyzer waits at the
    // pipe, still running, until it is read.
    std::string cmd = "! a\n! b\n! c\n-S" + dir + "/r\n";
    for (int i = 0; i < 20000; ++i) cmd += "-Zunknown" + std::to_string(i) + "\n";
    qt::writeFile(dir + "/cmd", cmd + dir + "/a.f\n");

    int console[2], pidPipe[2];
    ASSERT_EQ(::pipe(console), 0);
    ASSERT_EQ(::pipe(pidPipe), 0);
    pid_t parent = ::fork();
    ASSERT_GE(parent, 0);
    if (parent == 0) {
        pid_t analyzer = ::fork();
        if (analyzer == 0) {
            ::dup2(console[1], 1);
            ::close(console[0]);
            ::close(console[1]);
            ::close(pidPipe[0]);
            ::close(pidPipe[1]);
            if (c.startedByFrontEnd) ::setenv("VQXRTE", "1", 1);
            else ::unsetenv("VQXRTE");
            std::string e = "-E" + dir + "/cmd";
            ::execl(QUARL_BIN, QUARL_BIN, e.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        if (::write(pidPipe[1], &analyzer, sizeof analyzer) != sizeof analyzer) ::_exit(1);
        for (;;) ::pause();  // the front end, busy until it is killed
    }
    ::close(console[1]);
    ::close(pidPipe[1]);
    pid_t analyzer = 0;
    ASSERT_EQ(::read(pidPipe[0], &analyzer, sizeof analyzer), static_cast<ssize_t>(sizeof analyzer));
    ::close(pidPipe[0]);
    // Its first output says that it has started (and asked about its parent).
    char buf[4096];
    ASSERT_GT(::read(console[0], buf, sizeof buf), 0);
    ASSERT_EQ(::kill(parent, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(parent, &status, 0), parent);

    if (c.startedByFrontEnd) {
        bool ended = waitForEnd(analyzer, status);
        if (!ended) ::kill(analyzer, SIGKILL), ::waitpid(analyzer, &status, 0);
        ASSERT_TRUE(ended) << "the analyzer ran on after its parent was killed";
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
        EXPECT_FALSE(qt::exists(dir + "/r.lnt"));
    } else {
        while (::read(console[0], buf, sizeof buf) > 0) {
        }
        ASSERT_TRUE(waitForEnd(analyzer, status));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        EXPECT_TRUE(qt::exists(dir + "/r.lnt"));
    }
    ::close(console[0]);
}

INSTANTIATE_TEST_SUITE_P(Each, ParentKilled,
                         ::testing::Values(DeathCase{"front_end", true}, DeathCase{"command_line", false}),
                         [](const ::testing::TestParamInfo<DeathCase>& i) { return std::string(i.param.name); });

}  // namespace
