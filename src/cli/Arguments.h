#pragma once

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "objects/ObjectClass.h"

namespace vexlan::cli {

// A usage error: the message goes to standard error and the exit status is 2.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A failed operation: one line on standard error and exit status 1.
struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Positional arguments and --options of one command line.
class CArguments {
public:
    // Every option takes the next argument as its value, even one that starts with '-'; a flag
    // takes none.
    CArguments(const std::vector<std::string>& args, const std::vector<std::string>& knownOptions,
               const std::vector<std::string>& knownFlags = {});

    size_t Count() const { return positional_.size(); }
    const std::string& At(size_t index) const;
    bool Has(const std::string& option) const { return options_.count(option) != 0; }
    std::optional<std::string> Option(const std::string& option) const;
    bool WantsHelp() const { return help_; }

    int IntAt(size_t index) const;
    float FloatAt(size_t index) const;
    int IntOption(const std::string& option, int fallback) const;
    float FloatOption(const std::string& option, float fallback) const;

private:
    std::vector<std::string> positional_;
    std::map<std::string, std::string> options_;
    bool help_ = false;
};

int ParseInt(const std::string& text, const char* what);
float ParseFloat(const std::string& text, const char* what);
unsigned ParseHex(const std::string& text, const char* what);
// Parses "X,Y,Z" into three floats.
void ParseTriple(const std::string& text, float out[3], const char* what);
// An object class given as a number 0..10 or as its mode text.
ObjectClass ParseObjectClass(const std::string& text);

} // namespace vexlan::cli
