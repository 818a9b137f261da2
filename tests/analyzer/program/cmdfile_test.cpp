// The command file as the front end writes it: a source path may hold any
// byte, also a line feed followed by something that looks like a switch;
// it must reach the analyzer as one file and never redirect its reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "driver/cmdfile.hpp"
#include "harness.hpp"

namespace fs = std::filesystem;

namespace {

const char* const kSource = "      PROGRAM P\n      PRINT *, 1\n      END\n";
const char* const kHeader = "! 4K2JD 9XQ2M 77AB1 QQ0PL ZZ19X 0A0A0\n! 1\n! 2\n";

struct Smuggle {
    std::string dir, elsewhere, path;
};

// A source whose path holds "\n-S<dir>/else/where", and files already at
// that other report base that nobody asked the run to touch.
Smuggle plant(const std::string& name) {
    Smuggle s;
    s.dir = qt::freshDir(name);
    s.elsewhere = s.dir + "/else/where";
    s.path = s.dir + "/src/x\n-S" + s.elsewhere;
    fs::create_directories(fs::path(s.path).parent_path());
    qt::writeFile(s.path, kSource);
    for (const char* ext : {"lnt", "stt", "tre", "xrf"}) qt::writeFile(s.elsewhere + "." + ext, "precious\n");
    return s;
}

void expectElsewhereUntouched(const Smuggle& s) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(s.dir + "/else")) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"where.lnt", "where.stt", "where.tre", "where.xrf"}));
    for (const char* ext : {"lnt", "stt", "tre", "xrf"})
        EXPECT_EQ(qt::readFile(s.elsewhere + "." + ext), "precious\n") << ext;
}

TEST(CommandFilePath, ANewlineAndASwitchInAPathStayOneFile) {
    Smuggle s = plant("cmdfile-escaped");
    qt::writeFile(s.dir + "/cmd", std::string(kHeader) + "-S" + s.dir + "/r\n-g\n" + quarl::escapedItem(s.path) + "\n");
    std::string out;
    EXPECT_EQ(qt::runQuarl({"-o", s.dir + "/out", "-E" + s.dir + "/cmd"}, s.dir, out), 0) << out;
    std::string console = qt::readFile(s.dir + "/out");
    EXPECT_NE(console.find("analyzed 1 files"), std::string::npos) << console;
    std::string lnt = qt::readFile(s.dir + "/r.lnt");
    EXPECT_NE(lnt.find("    " + s.path + "  (fixed form)"), std::string::npos) << lnt;
    EXPECT_EQ(lnt.find("(not read)"), std::string::npos) << lnt;
    expectElsewhereUntouched(s);
}

// An older front end wrote the path on two lines; the second one stands
// after the first file, so it is a file too, never a switch.
TEST(CommandFilePath, AfterTheFirstFileNothingIsASwitch) {
    Smuggle s = plant("cmdfile-split");
    qt::writeFile(s.dir + "/cmd", std::string(kHeader) + "-S" + s.dir + "/r\n" + s.path + "\n");
    std::string out;
    qt::runQuarl({"-o", s.dir + "/out", "-E" + s.dir + "/cmd"}, s.dir, out);
    std::string lnt = qt::readFile(s.dir + "/r.lnt");
    EXPECT_NE(lnt.find("/-S" + s.elsewhere + "  (not read)"), std::string::npos) << lnt;
    expectElsewhereUntouched(s);
}

TEST(CommandFilePath, AnUndecodableItemIsFatalAndWritesNoReport) {
    std::string dir = qt::freshDir("cmdfile-bad");
    qt::writeFile(dir + "/a.f", kSource);
    qt::writeFile(dir + "/cmd", std::string(kHeader) + "-S" + dir + "/r\n%\"" + dir + "/a%0.f\"\n");
    std::string out;
    EXPECT_EQ(qt::runQuarl({"-o", dir + "/out", "-E" + dir + "/cmd"}, dir, out), 2) << out;
    std::string console = qt::readFile(dir + "/out");
    EXPECT_NE(console.find("quarl (fatal): command file " + dir + "/cmd, line 5: \"%\" is not followed by two "
                           "hexadecimal digits\n"),
              std::string::npos)
        << console;
    EXPECT_FALSE(qt::exists(dir + "/r.lnt"));
}

}  // namespace
