/*
 * Builds JSON text in one growing string as the caller calls the Begin, End, Key and value methods
 * in the order the document needs. The writer does not check that structure itself. A stack of
 * flags, one per open object or array, records whether that container already holds an item, and
 * Separate uses it to put a comma before every item but the first. A Key sets afterKey_, so the
 * value after it takes no comma of its own. Text is a whole document only once every Begin has
 * been matched by its End.
 */
#include "cli/Json.h"

#include <cmath>

#include "common/Format.h"

namespace vexlan::cli {

void CJson::Separate() {
    // A value right after a key belongs to that key, so the flag is cleared and no comma is
    // written. For example, Key("a").Int(1) gives "a":1.
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    // At top level the stack is empty, so nothing is written before the value.
    if (!hasItems_.empty()) {
        if (hasItems_.back())
            text_ += ",";
        hasItems_.back() = true;
    }
}

CJson& CJson::BeginObject() {
    Separate();
    text_ += "{";
    hasItems_.push_back(false);
    return *this;
}

CJson& CJson::EndObject() {
    // Pops without a check, so each End must close a container that an earlier Begin opened.
    hasItems_.pop_back();
    text_ += "}";
    return *this;
}

CJson& CJson::BeginArray() {
    Separate();
    text_ += "[";
    hasItems_.push_back(false);
    return *this;
}

CJson& CJson::EndArray() {
    hasItems_.pop_back();
    text_ += "]";
    return *this;
}

CJson& CJson::Bool(bool value) {
    Separate();
    text_ += value ? "true" : "false";
    return *this;
}

CJson& CJson::Null() {
    Separate();
    text_ += "null";
    return *this;
}

CJson& CJson::Key(const char* name) {
    Separate();
    Quote(name);
    text_ += ":";
    afterKey_ = true;
    return *this;
}

// Bytes outside printable ASCII are escaped one by one, so map bytes come through unchanged.
CJson& CJson::String(const std::string& bytes) {
    Separate();
    Quote(bytes);
    return *this;
}

void CJson::Quote(const std::string& bytes) {
    text_ += "\"";
    for (unsigned char c : bytes) {
        if (c == '"' || c == '\\') {
            text_ += '\\';
            text_ += static_cast<char>(c);
        } else if (c < 0x20 || c > 0x7E) {
            text_ += Format("\\u%04X", c);
        } else {
            text_ += static_cast<char>(c);
        }
    }
    text_ += "\"";
}

CJson& CJson::Int(int64_t value) {
    Separate();
    text_ += std::to_string(value);
    return *this;
}

CJson& CJson::UInt(uint64_t value) {
    Separate();
    text_ += std::to_string(value);
    return *this;
}

CJson& CJson::Float(float value) {
    Separate();
    // JSON has no NaN or infinity; a map may hold them, so they are written as null.
    text_ += std::isfinite(value) ? Format("%.9g", static_cast<double>(value)) : "null";
    return *this;
}

CJson& CJson::Floats(const float* values, size_t count) {
    BeginArray();
    for (size_t i = 0; i < count; ++i)
        Float(values[i]);
    return EndArray();
}

} // namespace vexlan::cli
