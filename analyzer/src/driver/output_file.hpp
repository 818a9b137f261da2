// Writing the output files for editors and CI (JSON, SARIF, baseline): a
// file is never written in place nor through a link, so a reader never sees
// half of one and a link planted at its name leads nowhere.
#pragma once
#include <functional>
#include <ostream>
#include <string>

namespace quarl {

// Writes `path` anew: `write` fills a temporary file created exclusively in
// the same directory, which then replaces `path`. False, with the reason,
// when that fails; nothing is left behind then.
bool writeOutputFile(const std::string& path, const std::function<void(std::ostream&)>& write, std::string& why);

}  // namespace quarl
