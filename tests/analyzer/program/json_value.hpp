// A small JSON reader for the tests: the documents quarl writes, read into
// a tree that tests look into.
#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace qt {

struct Json {
    enum class Kind { Null, Bool, Number, String, Array, Object } kind = Kind::Null;
    bool boolean = false;
    double number = 0;
    std::string string;
    std::vector<Json> items;
    std::map<std::string, Json> members;

    // The member `key` (a null value when there is none).
    const Json& operator[](const std::string& key) const;
    const Json& operator[](size_t i) const { return items.at(i); }
    bool has(const std::string& key) const { return members.count(key) != 0; }
    size_t size() const { return kind == Kind::Array ? items.size() : members.size(); }
    int integer() const { return static_cast<int>(number); }
};

// Parses a whole document; throws std::runtime_error on malformed input.
Json parseJson(const std::string& text);

}  // namespace qt
