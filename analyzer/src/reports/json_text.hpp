// Pieces of the JSON and SARIF outputs: strings as JSON writes them, paths
// as URIs.
#pragma once
#include <string>
#include <string_view>

namespace quarl {

// Appends `s` as a JSON string, in quotes. Bytes that are not UTF-8 become
// U+FFFD, so the document is always valid UTF-8.
void appendJsonString(std::string& out, std::string_view s);

// A path as the path of a URI: letters, digits, "-._~" and "/" stand as
// they are, every other byte (blanks, non-ASCII, "%", "#") is percent-encoded.
std::string uriPath(std::string_view path);

}  // namespace quarl
