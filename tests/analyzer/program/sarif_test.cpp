// quarl --sarif: SARIF 2.1.0 as code-scanning services and editors read it,
// checked against the official schema.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "harness.hpp"
#include "json_value.hpp"

namespace fs = std::filesystem;

namespace {

// The switches a fixture names on its first line ("OPTIONS: ...").
std::vector<std::string> fixtureOptions(const std::string& path) {
    // Only the first line is read; `.at(0)` throws on an empty file, so every fixture needs at
    // least one line even when it carries no switches.
    std::string first = qt::lines(qt::readFile(path)).at(0);
    size_t at = first.find("OPTIONS:");
    // The offset 8 is the length of "OPTIONS:", so the rest of the line after the colon is split
    // by qt::words; a first line such as "C OPTIONS: -f -e" yields "-f" and "-e", and a line
    // without the marker yields -g and -u.
    return at == std::string::npos ? std::vector<std::string>{"-g", "-u"} : qt::words(first.substr(at + 8));
}

// Every Fortran fixture with its own switches and the example with FYIs:
// a result for each message of the report, and valid documents (the JSON
// findings too).
TEST(Sarif, EveryFixtureGivesOneResultAMessage) {
    std::vector<std::string> sources;
    // Only the extensions .f, .f90 and .F are taken, compared case by case, so a .F90 or .for file
    // in the directory is not run here.
    for (const auto& e : fs::directory_iterator(FIXTURE_DIR)) {
        std::string ext = e.path().extension().string();
        if (ext == ".f" || ext == ".f90" || ext == ".F") sources.push_back(e.path().string());
    }
    // directory_iterator gives no fixed order; sorting makes the runs and any failure messages
    // come in the same sequence each time.
    std::sort(sources.begin(), sources.end());
    // A wrong FIXTURE_DIR would leave an almost empty list that passes trivially; this catches it
    // before heat.f is added.
    ASSERT_GE(sources.size(), 10u);
    sources.push_back(std::string(EXAMPLE_DIR) + "/heat.f");
    std::vector<std::string> written, json;
    for (const auto& src : sources) {
        const std::string name = fs::path(src).filename().string();
        // Each source gets its own fresh directory named after its file, so one run's outputs are
        // never read as another's.
        std::string dir = qt::freshDir("sarif-" + name);
        std::vector<std::string> args = fixtureOptions(src);
        // The example's switches replace the defaults entirely: -f for its FYIs, its own directory
        // for INCLUDE, and solver.f analyzed together with it.
        if (name == "heat.f")
            args = {"-g", "-u", "-f", std::string("-I") + EXAMPLE_DIR, std::string(EXAMPLE_DIR) + "/solver.f"};
        args.push_back("-S" + dir + "/r");
        args.push_back("--sarif=" + dir + "/r.sarif");
        args.push_back("--json=" + dir + "/r.json");
        args.push_back(src);
        std::string out;
        // Status 0 or 1 is accepted; an ASSERT here returns from the test, so the schema checks
        // after the loop run only when every source was analyzed.
        ASSERT_LE(qt::runQuarl(args, FIXTURE_DIR, out), 1) << name << "\n" << out;
        const qt::Json doc = qt::parseJson(qt::readFile(dir + "/r.sarif"));
        // The -S stem "r" makes the report r.lnt; its message lines are counted so that each
        // message has exactly one SARIF result.
        const size_t messages = qt::messageLines(qt::lines(qt::readFile(dir + "/r.lnt"))).size();
        EXPECT_EQ(doc["runs"][0]["results"].size(), messages) << name;
        written.push_back(dir + "/r.sarif");
        json.push_back(dir + "/r.json");
    }
    // Both schema checks take the whole list at once; an empty string means no file broke its
    // schema.
    EXPECT_EQ(qt::schemaProblems("sarif-schema-2.1.0.json", written), "");
    EXPECT_EQ(qt::schemaProblems("quarl-findings.schema.json", json), "");
}

// The example below the directory quarl runs in: the rules, the results
// with their places relative to that root, the other side of cross-unit
// findings, and the fingerprints that --json gives too.
TEST(Sarif, RulesResultsAndPlaces) {
    std::string dir = qt::freshDir("sarif-example");
    // The paths are relative and quarl runs inside dir, so the URIs in the output can be checked
    // against SRCROOT as "src/...".
    std::vector<std::string> args = {"-g", "-u", "-f", "-Isrc", "-Sr", "--sarif=r.sarif", "--json=r.json"};
    for (const char* f : {"heat.f", "plateio.f", "solver.f", "checks.f90", "report.f90", "params.inc"}) {
        fs::create_directories(dir + "/src");
        fs::copy_file(std::string(EXAMPLE_DIR) + "/" + f, dir + "/src/" + f);
        // params.inc is copied but not named as an argument; its findings can only come in through
        // -Isrc.
        if (std::string(f) != "params.inc") args.push_back("src/" + std::string(f));
    }
    std::string out;
    // This example must end with status exactly 1, not 0.
    ASSERT_EQ(qt::runQuarl(args, dir, out), 1) << out;
    EXPECT_EQ(qt::schemaProblems("sarif-schema-2.1.0.json", {dir + "/r.sarif"}), "");
    const qt::Json doc = qt::parseJson(qt::readFile(dir + "/r.sarif"));
    const qt::Json& run = doc["runs"][0];
    EXPECT_EQ(doc["version"].string, "2.1.0");
    EXPECT_EQ(run["tool"]["driver"]["name"].string, "quarl");

    // a rule for every message of the catalog, with its level and help
    std::string catalog;
    // The status of the catalog run is not checked; only its output lines are parsed.
    qt::runQuarl({"--list-messages"}, dir, catalog);
    std::map<std::string, std::string> levels;
    for (const auto& l : qt::lines(catalog)) {
        std::vector<std::string> w = qt::words(l);
        // The first word is the message number, prefixed with Q to form the rule id; "error" and
        // "warning" keep their names and any other class becomes "note", so a line "17 error ..."
        // gives levels["Q17"] = "error".
        levels["Q" + w.at(0)] = w.at(1) == "error" ? "error" : w.at(1) == "warning" ? "warning" : "note";
    }
    const qt::Json& rules = run["tool"]["driver"]["rules"];
    // The map collapses repeated numbers, so a catalog listing one number twice would make this
    // count differ from the rules.
    ASSERT_EQ(rules.size(), levels.size());
    for (const auto& r : rules.items) {
        // operator[] inserts an empty level for an id absent from the catalog, so a rule with an
        // unknown id fails this comparison.
        EXPECT_EQ(r["defaultConfiguration"]["level"].string, levels[r["id"].string]) << r["id"].string;
        EXPECT_NE(r["help"]["text"].string.find("The analyzer's messages"), std::string::npos);
    }

    EXPECT_EQ(run["originalUriBaseIds"]["SRCROOT"]["uri"].string, "file://" + fs::canonical(dir).string() + "/");
    const qt::Json json = qt::parseJson(qt::readFile(dir + "/r.json"));
    const qt::Json& results = run["results"];
    // Results and JSON findings are paired by index, so both outputs must list the findings in the
    // same order.
    ASSERT_EQ(results.size(), json["findings"].size());
    std::set<std::string> relativeUris;
    bool crossUnit = false;
    for (size_t i = 0; i < results.size(); ++i) {
        const qt::Json& r = results[i];
        const qt::Json& f = json["findings"][i];
        EXPECT_EQ(r["ruleId"].string, f["rule"].string);
        // ruleIndex must point into the rules array at the rule whose id the result names.
        EXPECT_EQ(rules[static_cast<size_t>(r["ruleIndex"].integer())]["id"].string, r["ruleId"].string);
        EXPECT_EQ(r["level"].string, levels[r["ruleId"].string]);
        EXPECT_EQ(r["message"]["text"].string, f["text"].string);
        EXPECT_EQ(r["partialFingerprints"]["quarlFingerprint/v1"].string, f["fingerprint"].string);
        const qt::Json& where = r["locations"][0]["physicalLocation"];
        EXPECT_EQ(where["artifactLocation"]["uriBaseId"].string, "SRCROOT");
        relativeUris.insert(where["artifactLocation"]["uri"].string);
        EXPECT_EQ(where["region"]["startLine"].integer(), f["line"].integer());
        EXPECT_EQ(where["region"]["startColumn"].integer(), f["column"].integer());
        EXPECT_FALSE(r.has("baselineState"));  // only against a baseline
        if (r["ruleId"].string == "Q17") {
            crossUnit = true;
            const qt::Json& other = r["relatedLocations"][0];
            EXPECT_EQ(other["physicalLocation"]["artifactLocation"]["uri"].string, "src/solver.f");
            EXPECT_EQ(other["physicalLocation"]["region"]["startLine"].integer(), 74);
            EXPECT_EQ(other["message"]["text"].string, "dummy argument K declared here");
        }
    }
    // Without at least one Q17 result the checks inside the loop would never have run.
    EXPECT_TRUE(crossUnit);
    // The set must hold exactly these six relative paths, so an absolute URI or a missing file
    // fails the comparison.
    EXPECT_EQ(relativeUris, (std::set<std::string>{"src/heat.f", "src/params.inc", "src/plateio.f", "src/solver.f",
                                                   "src/checks.f90", "src/report.f90"}));
}

// Against a baseline the known findings are listed as unchanged, the others
// as new; the report lists only the new ones.
TEST(Sarif, BaselineStates) {
    std::string dir = qt::freshDir("sarif-baseline");
    qt::writeFile(dir + "/a.f", "      PROGRAM P\n      INTEGER SPARE\n      END\n");
    std::string out;
    // The baseline is written from the first version of a.f, which holds only SPARE; this run's
    // status is not checked.
    qt::runQuarl({"-u", "-Sr", "--baseline-write=r.base", "a.f"}, dir, out);
    // The second version adds EXTRA after SPARE, so SPARE is the known finding and EXTRA the new
    // one.
    qt::writeFile(dir + "/a.f", "      PROGRAM P\n      INTEGER SPARE\n      INTEGER EXTRA\n      END\n");
    // With the baseline this run must end with status 0.
    ASSERT_EQ(qt::runQuarl({"-u", "-Sr", "--baseline=r.base", "--sarif=r.sarif", "a.f"}, dir, out), 0) << out;
    EXPECT_EQ(qt::schemaProblems("sarif-schema-2.1.0.json", {dir + "/r.sarif"}), "");
    const qt::Json results = qt::parseJson(qt::readFile(dir + "/r.sarif"))["runs"][0]["results"];
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0]["message"]["text"].string, "variable SPARE is declared but never used");
    EXPECT_EQ(results[0]["baselineState"].string, "unchanged");
    EXPECT_EQ(results[1]["message"]["text"].string, "variable EXTRA is declared but never used");
    EXPECT_EQ(results[1]["baselineState"].string, "new");
    // The report keeps only the new finding, so one message line remains while SARIF still holds
    // both.
    EXPECT_EQ(qt::messageLines(qt::lines(qt::readFile(dir + "/r.lnt"))).size(), 1u);
}

}  // namespace
