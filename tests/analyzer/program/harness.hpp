// Helpers for tests that run the quarl program and read what it writes.
#pragma once
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace qt {

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& text);
bool exists(const std::string& path);

// A fresh, empty directory below the test build tree.
std::string freshDir(const std::string& name);

// Runs a command line through the shell in `cwd`; returns the exit status
// and leaves standard output and error in `output`.
int shell(const std::string& cmd, const std::string& cwd, std::string& output);

// Runs quarl with the arguments (each quoted for the shell). Its exit
// status is 0 without errors, 1 with errors reported, 2 after a fatal condition.
int runQuarl(const std::vector<std::string>& args, const std::string& cwd, std::string& output);

// runQuarl under a time limit that only catches a hang: status 124 when
// it was stopped.
int runQuarlWithin(int seconds, const std::vector<std::string>& args, const std::string& cwd, std::string& output);

std::vector<std::string> lines(const std::string& text);

// The error count of an analysis report's summary line (-1 when it has none).
int reportedErrors(const std::string& lnt);
std::vector<std::string> words(const std::string& text);

// What the schema check finds wrong in the JSON files (SARIF or quarl's
// findings; `schema` names a file of tests/analyzer/schemas): "" when they
// are valid.
std::string schemaProblems(const std::string& schema, const std::vector<std::string>& files);

// Line indices (0-based) of the messages in the "Messages:" part of an
// analysis report.
std::vector<size_t> messageLines(const std::vector<std::string>& lnt);

// (line, message number) of every message that the analysis report gives
// for the file `path`.
std::multimap<int, int> reportedMessages(const std::string& lnt, const std::string& path);

}  // namespace qt
