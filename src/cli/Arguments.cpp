/*
 * Splits one command line into positional arguments, value-taking --options, value-less flags
 * (stored with an empty value) and a help switch, and turns texts into numbers, hex values,
 * triples and object classes. The constructor walks the arguments once, so a flag or help switch
 * that follows a value-taking option is taken as that option's value. Each parse failure is thrown
 * as a UsageError naming what was being read and the text given.
 */
#include "cli/Arguments.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

namespace vexlan::cli {

CArguments::CArguments(const std::vector<std::string>& args,
                       const std::vector<std::string>& knownOptions,
                       const std::vector<std::string>& knownFlags) {
    // The tests run in this order: help, known flag, then anything starting with "--", so a
    // single-dash word such as "-x" (other than -h) is positional.
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            help_ = true;
        } else if (std::find(knownFlags.begin(), knownFlags.end(), arg) != knownFlags.end()) {
            options_[arg] = "";
        } else if (arg.rfind("--", 0) == 0) {
            if (std::find(knownOptions.begin(), knownOptions.end(), arg) == knownOptions.end())
                throw UsageError{"unknown option " + arg};
            if (i + 1 >= args.size())
                throw UsageError{"option " + arg + " needs a value"};
            // ++i consumes the value so it is not read again as an argument; an option given twice
            // keeps its last value.
            options_[arg] = args[++i];
        } else {
            positional_.push_back(arg);
        }
    }
}

const std::string& CArguments::At(size_t index) const {
    if (index >= positional_.size())
        throw UsageError{"missing argument"};
    return positional_[index];
}

std::optional<std::string> CArguments::Option(const std::string& option) const {
    const auto found = options_.find(option);
    if (found == options_.end())
        return std::nullopt;
    return found->second;
}

int CArguments::IntAt(size_t index) const {
    return ParseInt(At(index), "argument");
}
float CArguments::FloatAt(size_t index) const {
    return ParseFloat(At(index), "argument");
}

// The fallback applies only when the option is absent; a present but malformed value throws rather
// than falling back.
int CArguments::IntOption(const std::string& option, int fallback) const {
    const auto value = Option(option);
    return value ? ParseInt(*value, option.c_str()) : fallback;
}

float CArguments::FloatOption(const std::string& option, float fallback) const {
    const auto value = Option(option);
    return value ? ParseFloat(*value, option.c_str()) : fallback;
}

int ParseInt(const std::string& text, const char* what) {
    char* end = nullptr;
    errno = 0;
    const long value = std::strtol(text.c_str(), &end, 10);
    // The empty test is needed because strtol on "" leaves end at the terminator; long may be
    // wider than 32 bits, so "3000000000" parses but fails the range test, and "12abc" fails
    // because end stops at 'a'.
    if (text.empty() || *end != '\0' || errno != 0 || value < INT32_MIN || value > INT32_MAX)
        throw UsageError{std::string("not a whole number for ") + what + ": " + text};
    return static_cast<int>(value);
}

float ParseFloat(const std::string& text, const char* what) {
    char* end = nullptr;
    // No range is checked here, and strtof also reads "inf" and "nan", so callers that need a
    // finite value test it themselves, as --scale does.
    const float value = std::strtof(text.c_str(), &end);
    if (text.empty() || *end != '\0')
        throw UsageError{std::string("not a number for ") + what + ": " + text};
    return value;
}

unsigned ParseHex(const std::string& text, const char* what) {
    std::string digits = text;
    if (digits.rfind("0x", 0) == 0 || digits.rfind("0X", 0) == 0)
        digits = digits.substr(2);
    char* end = nullptr;
    errno = 0;
    const unsigned long value = std::strtoul(digits.c_str(), &end, 16);
    // strtoul accepts a minus sign and negates, so a leading '-' is refused; "0x" alone leaves no
    // digits and fails. Example: "0x1F" becomes "1F", which is 31.
    if (digits.empty() || *end != '\0' || errno != 0 || value > 0xFFFFFFFFul || digits[0] == '-')
        throw UsageError{std::string("not a hexadecimal ") + what + ": " + text};
    return static_cast<unsigned>(value);
}

void ParseTriple(const std::string& text, float out[3], const char* what) {
    size_t start = 0;
    for (int i = 0; i < 3; ++i) {
        const size_t comma = text.find(',', start);
        // The first two pieces must end at a comma and the last must not: "1,2" fails at the third
        // piece, and "1,2,3,4" finds a comma there; earlier pieces may already be in out when it
        // throws.
        if ((i < 2) != (comma != std::string::npos))
            throw UsageError{std::string("expected X,Y,Z for ") + what + ": " + text};
        out[i] = ParseFloat(
            text.substr(start, comma == std::string::npos ? std::string::npos : comma - start),
            what);
        start = comma + 1;
    }
}

ObjectClass ParseObjectClass(const std::string& text) {
    for (const ObjectClassInfo& info : kObjectClasses) {
        if (text == info.label)
            return info.value;
    }
    // A label is matched first, exactly as written; otherwise the number indexes kObjectClasses by
    // position.
    const int value = ParseInt(text, "object class");
    if (value < 0 || static_cast<size_t>(value) >= kObjectClassCount)
        throw UsageError{"object class must be 0 to 10 or a mode name: " + text};
    return kObjectClasses[static_cast<size_t>(value)].value;
}

} // namespace vexlan::cli
