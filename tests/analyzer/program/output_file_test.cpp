// quarl run in a directory that others may write to: links planted at the
// names of its reports and its console file are replaced, never followed,
// and a file of the report base's name that this run did not make stays.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "harness.hpp"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> names(const std::string& dir) {
    std::vector<std::string> v;
    for (const auto& e : fs::directory_iterator(dir)) v.push_back(e.path().filename().string());
    std::sort(v.begin(), v.end());
    return v;
}

TEST(OutputFiles, PlantedLinksAreReplacedNeverFollowed) {
    std::string shared = qt::freshDir("planted-shared");
    std::string other = qt::freshDir("planted-victim");
    qt::writeFile(shared + "/a.f", "      PROGRAM P\n      CALL S\n      END\n      SUBROUTINE S\n      END\n");
    for (const char* ext : {"lnt", "stt", "xrf", "out"}) {
        qt::writeFile(other + "/v." + ext, "victim\n");
        fs::create_symlink(other + "/v." + ext, shared + "/r." + ext);
    }
    fs::create_symlink(other + "/made-through-a-link", shared + "/r.tre");  // leads nowhere yet
    qt::writeFile(shared + "/r.probe", "precious\n");
    qt::writeFile(shared + "/cmd", "! a\n! b\n! c\n-t\n-s\n-x\n-S" + shared + "/r\n" + shared + "/a.f\n");
    std::string out;
    EXPECT_EQ(qt::runQuarl({"-o", shared + "/r.out", "-E" + shared + "/cmd"}, shared, out), 0) << out;

    EXPECT_EQ(names(other), (std::vector<std::string>{"v.lnt", "v.out", "v.stt", "v.xrf"}));
    for (const char* ext : {"lnt", "stt", "xrf", "out"}) EXPECT_EQ(qt::readFile(other + "/v." + ext), "victim\n") << ext;
    EXPECT_EQ(names(shared), (std::vector<std::string>{"a.f", "cmd", "r.lnt", "r.out", "r.probe", "r.stt", "r.tre",
                                                       "r.xrf"}));
    for (const char* ext : {"lnt", "stt", "tre", "xrf", "out"}) {
        std::string p = shared + "/r." + ext;
        EXPECT_FALSE(fs::is_symlink(p)) << ext;
        EXPECT_NE(qt::readFile(p).find(ext == std::string("out") ? "quarl: wrote" : "QuarlCheck"), std::string::npos)
            << ext;
    }
    EXPECT_EQ(qt::readFile(shared + "/r.probe"), "precious\n");
}

// A report that cannot be written is a fatal condition naming it and the
// system's reason; the reports this run made go, and no temporary file stays.
TEST(OutputFiles, AReportThatCannotBeWrittenIsFatal) {
    std::string dir = qt::freshDir("report-fails");
    qt::writeFile(dir + "/a.f", "      PROGRAM P\n      END\n");
    fs::create_directory(dir + "/r.xrf");
    std::string out;
    EXPECT_EQ(qt::runQuarl({"-o", dir + "/r.out", "-x", "-S" + dir + "/r", dir + "/a.f"}, dir, out), 2) << out;
    std::string console = qt::readFile(dir + "/r.out");
    EXPECT_NE(console.find("quarl (fatal): cannot write report " + dir + "/r.xrf: Is a directory\n"),
              std::string::npos)
        << console;
    EXPECT_EQ(names(dir), (std::vector<std::string>{"a.f", "r.out", "r.xrf"}));

    EXPECT_EQ(qt::runQuarl({"-o", dir + "/no/such/dir/r.out", dir + "/a.f"}, dir, out), 2);
    EXPECT_EQ(out, "quarl (fatal): cannot write output file " + dir + "/no/such/dir/r.out: No such file or directory\n");
}

}  // namespace
