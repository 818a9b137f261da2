// Inputs whose work once grew exponentially or without bound: include files
// that include the next one twice, macros defined from each other, a huge
// include file. Each run must end, say at the place what was cut, and cut
// nothing from inputs of a legitimate shape. The time limit only catches a
// run that does not end.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "harness.hpp"

namespace fs = std::filesystem;

namespace {

const std::string kBlowup = std::string(FIXTURE_DIR) + "/blowup";

// A chain of 40 include files, each included once.
std::string deepChain(const std::string& dir) {
    for (int i = 1; i <= 40; ++i) {
        std::string next = i < 40 ? "      INCLUDE 'd" + std::to_string(i + 1) + ".inc'\n" : "      N = 1\n";
        qt::writeFile(dir + "/d" + std::to_string(i) + ".inc", next);
    }
    qt::writeFile(dir + "/deep.f", "      PROGRAM DEEP\n      INCLUDE 'd1.inc'\n      END\n");
    return dir + "/deep.f";
}

// The same through #include: each header includes the next one twice.
std::string headerChain(const std::string& dir) {
    for (int i = 1; i <= 24; ++i) {
        std::string n = std::to_string(i + 1);
        qt::writeFile(dir + "/h" + std::to_string(i) + ".h",
                      i < 24 ? "#include \"h" + n + ".h\"\n#include \"h" + n + ".h\"\n" : "      N = N + 1\n");
    }
    qt::writeFile(dir + "/headers.F", "      PROGRAM HEADERS\n      INTEGER N\n      N = 0\n#include \"h1.h\"\n      END\n");
    return dir + "/headers.F";
}

// A COMMON block of 8 kB included by each of 2,000 routines: 16 MB of
// included text, as old codes have it; none of it may be cut.
std::string commonEverywhere(const std::string& dir) {
    std::ostringstream h;
    for (int i = 1; i <= 200; ++i) h << "      REAL X" << i << "\n      COMMON /C" << i << "/ X" << i << "\n";
    qt::writeFile(dir + "/common.inc", h.str());
    std::ostringstream o;
    for (int u = 1; u <= 2000; ++u)
        o << "      SUBROUTINE S" << u << "(A)\n      REAL A\n      INCLUDE 'common.inc'\n      A = X1 + X200\n      END\n";
    qt::writeFile(dir + "/everywhere.f", o.str());
    return dir + "/everywhere.f";
}

// Every line would expand beyond the limit of a line.
std::string macroLines(const std::string& dir) {
    std::ostringstream o;
    o << "      PROGRAM MANY\n#define M0 1\n";
    for (int i = 1; i <= 20; ++i) o << "#define M" << i << " (M" << i - 1 << "+M" << i - 1 << "+M" << i - 1 << ")\n";
    for (int i = 0; i < 20000; ++i) o << "      X = M20\n";
    o << "      END\n";
    qt::writeFile(dir + "/many.F", o.str());
    return dir + "/many.F";
}

// A sparse file of 1 GB: it costs no disk, but reading it would.
std::string hugeInclude(const std::string& dir) {
    qt::writeFile(dir + "/huge.inc", "");
    fs::resize_file(dir + "/huge.inc", std::uintmax_t{1} << 30);
    qt::writeFile(dir + "/huge.f", "      PROGRAM HUGE\n      INCLUDE 'huge.inc'\n      END\n");
    return dir + "/huge.f";
}

std::string hugeSource(const std::string& dir) {
    hugeInclude(dir);
    return dir + "/huge.inc";
}

struct BlowUpCase {
    const char* name;
    std::string (*make)(const std::string& dir);  // the file to analyze
    std::vector<std::string> switches;
    std::vector<std::string> present;  // in the analysis report, with the directory for @
    std::vector<std::string> absent;
};

void PrintTo(const BlowUpCase& c, std::ostream* os) { *os << c.name; }

class BlowUp : public ::testing::TestWithParam<BlowUpCase> {};

TEST_P(BlowUp, EndsAndSaysWhatWasCut) {
    const BlowUpCase& c = GetParam();
    std::string dir = qt::freshDir(std::string("blowup-") + c.name);
    std::string file = c.make(dir);
    std::vector<std::string> args = c.switches;
    args.push_back("-S" + dir + "/r");
    args.push_back(file);
    std::string out;
    int status = qt::runQuarlWithin(300, args, dir, out);
    ASSERT_NE(status, 124) << "no end within the limit";
    ASSERT_LE(status, 1) << out;
    std::string lnt = qt::readFile(dir + "/r.lnt");
    auto fill = [&](std::string s) {
        for (size_t at; (at = s.find('@')) != std::string::npos;) s.replace(at, 1, dir);
        for (size_t at; (at = s.find('%')) != std::string::npos;) s.replace(at, 1, kBlowup);
        return s;
    };
    for (const auto& p : c.present) EXPECT_NE(lnt.find(fill(p)), std::string::npos) << fill(p) << "\n" << lnt;
    for (const auto& a : c.absent) EXPECT_EQ(lnt.find(fill(a)), std::string::npos) << fill(a) << "\n" << lnt;
}

const BlowUpCase kCases[] = {
    {"include_chain", [](const std::string&) { return kBlowup + "/chain.f"; }, {},
     {"warning 128: INCLUDE of inc", "left out: the text included into this file would exceed 6"}, {}},
    {"header_chain", headerChain, {},
     {"warning 128: INCLUDE of h", "left out: the text included into this file would exceed 6"}, {}},
    {"include_nesting", deepChain, {},
     {"@/d32.inc(1): warning 128: INCLUDE of d33.inc left out: included files are nested more than 32 deep"},
     {"includes itself"}},
    {"common_everywhere", commonEverywhere, {}, {"Summary: 0 errors"}, {"warning 128"}},
    {"macro_chain_condition", [](const std::string&) { return kBlowup + "/macros.F"; }, {"-p"},
     {"Summary: 0 errors, 0 warnings"}, {}},
    {"macro_chain_lines", macroLines, {"-p"},
     {"warning 129: macro expansion cut: the line would exceed 65536 characters; it is left unexpanded",
      "warning 129: macro expansion cut: the expansions in this file exceed 16 times its size; this line and the "
      "ones after it are left unexpanded"},
     {}},
    {"huge_include", hugeInclude, {},
     {"@/huge.f(2): error 25: file @/huge.inc is larger than 268435456 bytes; not read"}, {"error 18"}},
    {"huge_source", hugeSource, {},
     {"@/huge.inc  (not read)", "@/huge.inc: error 25: file @/huge.inc is larger than 268435456 bytes; not read"}, {}},
};

INSTANTIATE_TEST_SUITE_P(Inputs, BlowUp, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<BlowUpCase>& i) { return std::string(i.param.name); });

}  // namespace
