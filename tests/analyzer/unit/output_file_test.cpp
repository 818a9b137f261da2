/*
 * Tests output files. OutputFile writes to a temporary file beside the target and replaces the
 * target only when committed. Without commit, the temporary file is removed and the target is left
 * untouched. writeOutputFile and canCreateFileIn report failures as the system's error text.
 * removeTemporaryFilesOnSignal deletes unfinished temporary files when the process is killed. Each
 * test runs in its own directory, created in SetUp and removed in TearDown.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/output_file.hpp"

namespace fs = std::filesystem;

namespace {

class Output : public ::testing::Test {
protected:
    // The process id in the name keeps concurrent test processes out of each other's directories.
    fs::path dir = fs::temp_directory_path() / ("quarl-output-" + std::to_string(::getpid()));
    void SetUp() override { fs::create_directories(dir); }
    void TearDown() override { fs::remove_all(dir); }
    std::string read(const fs::path& p) {
        std::ifstream f(p, std::ios::binary);
        std::ostringstream s;
        s << f.rdbuf();
        return s.str();
    }
    // Counts the directory's entries, which proves that no temporary file was left behind.
    size_t entries() { return static_cast<size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator())); }
};

TEST_F(Output, ReplacesALinkAndLeavesItsTarget) {
    std::ofstream(dir / "victim") << "victim\n";
    // out.json is a link to victim; writing must replace the link itself with a regular file.
    fs::create_symlink(dir / "victim", dir / "out.json");
    std::string why;
    ASSERT_TRUE(quarl::writeOutputFile((dir / "out.json").string(), "{}\n", why)) << why;
    EXPECT_FALSE(fs::is_symlink(dir / "out.json"));
    EXPECT_EQ(read(dir / "out.json"), "{}\n");
    EXPECT_EQ(read(dir / "victim"), "victim\n");
    EXPECT_EQ(entries(), 2u);
}

TEST_F(Output, AFileNotCommittedLeavesTheTargetAsItWas) {
    std::ofstream(dir / "r.lnt") << "earlier\n";
    {
        quarl::OutputFile f((dir / "r.lnt").string());
        ASSERT_TRUE(f.ok()) << f.why();
        f.stream() << std::string(200000, 'x');  // more than one buffer's worth
        EXPECT_EQ(entries(), 2u);  // the target and the temporary file
    }
    // The object was destroyed without commit, so the earlier content survives and only the target
    // remains.
    EXPECT_EQ(read(dir / "r.lnt"), "earlier\n");
    EXPECT_EQ(entries(), 1u);
}

TEST_F(Output, AFailureGivesTheSystemsReason) {
    fs::create_directory(dir / "r.stt");
    // The target is a directory, so commit fails and why() holds the system's text for that error.
    quarl::OutputFile f((dir / "r.stt").string());
    f.stream() << "text";
    EXPECT_FALSE(f.commit());
    EXPECT_EQ(f.why(), "Is a directory");
    std::string why;
    EXPECT_FALSE(quarl::writeOutputFile((dir / "none" / "x").string(), "text", why));
    EXPECT_EQ(why, "No such file or directory");
    EXPECT_FALSE(quarl::canCreateFileIn((dir / "none").string(), why));
    EXPECT_TRUE(quarl::canCreateFileIn(dir.string(), why));
    // Only the r.stt directory remains: none of the failed writes left a temporary file.
    EXPECT_EQ(entries(), 1u);
}

// Ended by a signal while writing: the temporary file goes with the process.
TEST_F(Output, ASignalRemovesTheFilesBeingWritten) {
    std::ofstream(dir / "r.lnt") << "earlier\n";
    // The signal is raised in a child process, so only the child dies and the parent can inspect
    // what it left.
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        quarl::removeTemporaryFilesOnSignal();
        quarl::OutputFile a((dir / "r.lnt").string());
        quarl::OutputFile b((dir / "r.out").string());
        a.stream() << "half";
        ::raise(SIGTERM);
        ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    // The target keeps its earlier content, and both temporary files, the written one and the
    // empty one, are gone.
    EXPECT_EQ(read(dir / "r.lnt"), "earlier\n");
    EXPECT_EQ(entries(), 1u);
}

}  // namespace
