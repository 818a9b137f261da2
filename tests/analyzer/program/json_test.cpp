// quarl --json: the findings for programs, as the front end reads them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "harness.hpp"
#include "json_value.hpp"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> exampleSources() {
    std::vector<std::string> v;
    for (const char* f : {"heat.f", "plateio.f", "solver.f", "checks.f90", "report.f90"})
        v.push_back(std::string(EXAMPLE_DIR) + "/" + f);
    return v;
}

const char* reportSeverity(const std::string& s) { return s == "error" ? "error" : s == "warning" ? "warning" : "FYI"; }

// The example with a source listing (so the messages also stand elsewhere in
// the report): the Nth finding is the Nth message, on its reportLine.
TEST(Json, FindingsAreTheReportsMessagesInOrder) {
    std::string dir = qt::freshDir("json-example");
    std::vector<std::string> args = {"-g", "-u", "-f", "-l", std::string("-I") + EXAMPLE_DIR, "-S" + dir + "/r",
                                     "--json=" + dir + "/r.json"};
    for (const auto& f : exampleSources()) args.push_back(f);
    std::string out;
    ASSERT_EQ(qt::runQuarl(args, dir, out), 1) << out;
    EXPECT_EQ(qt::schemaProblems("quarl-findings.schema.json", {dir + "/r.json"}), "");
    const qt::Json doc = qt::parseJson(qt::readFile(dir + "/r.json"));
    const std::vector<std::string> lnt = qt::lines(qt::readFile(dir + "/r.lnt"));

    const std::vector<size_t> at = qt::messageLines(lnt);
    const qt::Json& findings = doc["findings"];
    ASSERT_GT(at.size(), 20u);
    ASSERT_EQ(findings.size(), at.size());
    int counts[3] = {0, 0, 0};
    for (size_t i = 0; i < at.size(); ++i) {
        const qt::Json& f = findings[i];
        EXPECT_EQ(f["reportLine"].integer(), static_cast<int>(at[i]) + 1) << i;
        std::string expect = f["file"].string + "(" + std::to_string(f["line"].integer()) + "): " +
                             reportSeverity(f["severity"].string) + " " + std::to_string(f["number"].integer()) + ": " +
                             f["text"].string + (f["unit"].string.empty() ? "" : " [in " + f["unit"].string + "]");
        EXPECT_EQ(lnt[at[i]], expect);
        EXPECT_EQ(f["rule"].string, "Q" + std::to_string(f["number"].integer()));
        ++counts[f["severity"].string == "error" ? 0 : f["severity"].string == "warning" ? 1 : 2];
    }
    const qt::Json& c = doc["counts"];
    EXPECT_EQ(c["error"].integer(), counts[0]);
    EXPECT_EQ(c["warning"].integer(), counts[1]);
    EXPECT_EQ(c["fyi"].integer(), counts[2]);
    EXPECT_EQ(lnt.back(), "Summary: " + std::to_string(counts[0]) + " errors, " + std::to_string(counts[1]) +
                              " warnings, " + std::to_string(counts[2]) + " FYIs");

    ASSERT_EQ(doc["files"].size(), 5u);
    EXPECT_EQ(doc["files"][2].string, exampleSources()[2]);
    EXPECT_EQ(doc["tool"]["version"].string + "\n", [] {
        std::string v;
        qt::runQuarl({"--version"}, TEST_TMP, v);
        return v.substr(v.rfind(' ') + 1);
    }());

    // units with the lines they span; the function a call passes a wrong
    // argument to is the other side of that finding
    std::map<std::string, const qt::Json*> units;
    for (const auto& u : doc["units"].items) units[u["name"].string] = &u;
    ASSERT_TRUE(units.count("HEAT") && units.count("FLUX") && units.count("PLATE_LIMITS"));
    EXPECT_EQ((*units["HEAT"])["kind"].string, "program");
    EXPECT_EQ((*units["HEAT"])["line"].integer(), 8);
    EXPECT_EQ((*units["HEAT"])["endLine"].integer(), 49);
    EXPECT_EQ((*units["FLUX"])["kind"].string, "function");
    EXPECT_EQ((*units["FLUX"])["file"].string, exampleSources()[2]);
    EXPECT_EQ((*units["PLATE_LIMITS"])["kind"].string, "module");
    bool argType = false, longLine = false;
    for (const auto& f : findings.items) {
        if (f["number"].integer() == 106) {
            longLine = true;
            EXPECT_EQ(f["column"].integer(), 73);  // where the text past the limit begins
        }
        if (f["number"].integer() != 17) continue;
        argType = true;
        EXPECT_EQ(f["line"].integer(), 39);
        EXPECT_EQ(f["column"].integer(), 7);  // "  q = flux(2)"
        ASSERT_EQ(f["related"].size(), 1u);
        EXPECT_EQ(f["related"][0]["file"].string, exampleSources()[2]);
        EXPECT_EQ(f["related"][0]["line"].integer(), 74);  // "      REAL K"
        EXPECT_EQ(f["related"][0]["note"].string, "dummy argument K declared here");
    }
    EXPECT_TRUE(argType);
    EXPECT_TRUE(longLine);
}

// A path with a blank, a letter beyond ASCII and a byte that is no UTF-8:
// the JSON stays UTF-8 (U+FFFD for the stray byte), SARIF percent-encodes.
// The main program has no name: the unit is named as the report names it.
TEST(Json, PathsThatAreNotPlainAscii) {
    std::string dir = qt::freshDir("json-paths");
    std::string src = dir + "/src dir";
    const std::string name = "w\xC3\xA4rme\xFF.f";
    qt::writeFile(src + "/" + name, "      INTEGER K\n      K = 1\n      END\n");
    std::string out;
    qt::runQuarl({"-u", "-Sr", "--json=r.json", "--sarif=r.sarif", "src dir/" + name}, dir, out);
    ASSERT_TRUE(qt::exists(dir + "/r.json")) << out;
    EXPECT_EQ(qt::schemaProblems("quarl-findings.schema.json", {dir + "/r.json"}), "");
    EXPECT_EQ(qt::schemaProblems("sarif-schema-2.1.0.json", {dir + "/r.sarif"}), "");
    const qt::Json doc = qt::parseJson(qt::readFile(dir + "/r.json"));
    ASSERT_EQ(doc["findings"].size(), 1u);
    EXPECT_EQ(doc["findings"][0]["file"].string, src + "/w\xC3\xA4rme\xEF\xBF\xBD.f");
    EXPECT_EQ(doc["findings"][0]["unit"].string, "%MAIN");
    EXPECT_EQ(doc["units"][0]["name"].string, "%MAIN");
    const qt::Json sarif = qt::parseJson(qt::readFile(dir + "/r.sarif"));
    const qt::Json& where = sarif["runs"][0]["results"][0]["locations"][0]["physicalLocation"]["artifactLocation"];
    EXPECT_EQ(where["uri"].string, "src%20dir/w%C3%A4rme%FF.f");
    EXPECT_EQ(where["uriBaseId"].string, "SRCROOT");
}

// A finding's line is found again past lines longer than any piece the
// file is read in, with CR LF endings and no line end at all at the close:
// its column and fingerprint are those of the same statement alone.
TEST(Json, FindingsLinesPastLongLines) {
    std::string dir = qt::freshDir("json-long-lines");
    const std::string plain = "      SUBROUTINE S(X)\n      INTEGER X, UNUSED1\n      X = 1\n      END\n";
    const std::string longer = "C" + std::string(300000, 'x') + "\r\n      SUBROUTINE S(X)\r\n" + "C" +
                               std::string(70000, 'y') + "\r\n      INTEGER X, UNUSED1\r\n      X = 1\r\n      END";
    qt::writeFile(dir + "/plain/a.f", plain);
    qt::writeFile(dir + "/longer/a.f", longer);
    std::vector<qt::Json> found;
    for (const char* which : {"plain", "longer"}) {
        std::string out;
        qt::runQuarl({"-u", std::string("-S") + which, std::string("--json=") + which + ".json", std::string(which) + "/a.f"},
                     dir, out);
        ASSERT_TRUE(qt::exists(dir + "/" + which + ".json")) << out;
        const qt::Json doc = qt::parseJson(qt::readFile(dir + "/" + which + ".json"));
        ASSERT_EQ(doc["findings"].size(), 1u) << which;
        found.push_back(doc["findings"][0]);
    }
    EXPECT_EQ(found[0]["line"].integer(), 2);
    EXPECT_EQ(found[1]["line"].integer(), 4);
    EXPECT_EQ(found[0]["column"].integer(), 18);
    EXPECT_EQ(found[1]["column"].integer(), 18);
    EXPECT_EQ(found[0]["fingerprint"].string, found[1]["fingerprint"].string);
}

// The output files replace what stands at their names, never writing
// through a link; one that cannot be written fails the run, which leaves
// no report behind.
TEST(Json, WrittenAnewAndNeverThroughALink) {
    std::string dir = qt::freshDir("json-safe");
    qt::writeFile(dir + "/a.f", "      PROGRAM P\n      INTEGER K\n      K = 1\n      END\n");
    qt::writeFile(dir + "/victim", "keep me\n");
    fs::create_symlink(dir + "/victim", dir + "/r.json");
    std::string out;
    ASSERT_EQ(qt::runQuarl({"-u", "-Sr", "--json=r.json", "a.f"}, dir, out), 0) << out;
    EXPECT_EQ(qt::readFile(dir + "/victim"), "keep me\n");
    EXPECT_FALSE(fs::is_symlink(dir + "/r.json"));
    EXPECT_EQ(qt::schemaProblems("quarl-findings.schema.json", {dir + "/r.json"}), "");

    EXPECT_EQ(qt::runQuarl({"-u", "-Sr", "--json=no/such/dir/r.json", "a.f"}, dir, out), 2);
    EXPECT_NE(out.find("quarl (fatal): cannot write no/such/dir/r.json"), std::string::npos) << out;
    EXPECT_FALSE(qt::exists(dir + "/r.lnt"));
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_TRUE(e.path().filename() == "a.f" || e.path().filename() == "victim" || e.path().filename() == "r.json")
            << e.path();
}

}  // namespace
