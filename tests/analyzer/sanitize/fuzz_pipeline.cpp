// libFuzzer target over the whole pipeline. The input is a command file and
// a source file separated by the first NUL byte. The command file is read
// as the analyzer reads it; switches that name places to write or read (-S,
// -o, -E, --json, --sarif, --baseline...) and all files are dropped, the rest
// written again in the escaped form, and a report base and the outputs for
// CI in a private directory are added, so that fuzzed input can only write
// there. A command file that cannot be decoded goes to the analyzer as it
// is: it must refuse it and write no report.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "driver/cmdfile.hpp"
#include "driver/driver.hpp"

namespace fs = std::filesystem;

namespace {

const fs::path& workDir() {
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("quarl-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string in(reinterpret_cast<const char*>(data), size);
    size_t nul = in.find('\0');
    std::string cmd = nul == std::string::npos ? std::string() : in.substr(0, nul);
    std::string src = nul == std::string::npos ? in : in.substr(nul + 1);
    const fs::path& dir = workDir();
    // The first byte of the source part picks the file name, so both forms
    // and the preprocessor's own extension are reached.
    const char* names[] = {"src.f", "src.f90", "src.F", "src.inc"};
    fs::path source = dir / names[src.empty() ? 0 : static_cast<unsigned char>(src[0]) % 4];
    if (!src.empty()) src.erase(0, 1);
    {
        std::ofstream f(source, std::ios::binary | std::ios::trunc);
        f << src;
    }
    {
        // the same bytes as a library description, read through -I
        std::ofstream f(dir / "fz.lbt", std::ios::binary | std::ios::trunc);
        f << src;
    }
    std::ostringstream filtered;
    quarl::CommandItems items;
    quarl::CommandProblem problem;
    if (quarl::parseCommandText(cmd, items, problem)) {
        for (const auto& sw : items.switches) {
            if (sw.size() > 1 && (sw[1] == 'S' || sw[1] == 'o' || sw[1] == 'E')) continue;
            if (sw.compare(0, 6, "--json") == 0 || sw.compare(0, 7, "--sarif") == 0 || sw.compare(0, 10, "--baseline") == 0)
                continue;
            filtered << quarl::escapedItem(sw) << "\n";
        }
        filtered << "-I" << dir.string() << "\n-S" << (dir / "fz").string() << "\n";
        // the outputs for CI, against the baseline the run before wrote
        filtered << "--json=" << (dir / "fz.json").string() << "\n--sarif=" << (dir / "fz.sarif").string()
                 << "\n--gnu\n--show-suppressed\n";
        if (fs::exists(dir / "fz.base")) filtered << "--baseline=" << (dir / "fz.base").string() << "\n";
        filtered << "--baseline-write=" << (dir / "fz.base").string() << "\n" << quarl::escapedItem(source.string())
                 << "\n";
    } else {
        filtered << cmd;
    }
    fs::path cmdFile = dir / "cmd";
    {
        std::ofstream f(cmdFile, std::ios::binary | std::ios::trunc);
        f << filtered.str();
    }
    std::ostringstream console;
    quarl::run({"-o", (dir / "fz.out").string(), "-E" + cmdFile.string()}, console);
    return 0;
}
