#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vexlan::cli {

// A small streaming JSON writer: it places the commas, the caller states the structure.
class CJson {
public:
    CJson& BeginObject();
    CJson& EndObject();
    CJson& BeginArray();
    CJson& EndArray();
    CJson& Key(const char* name);
    CJson& String(const std::string& bytes);
    CJson& Int(int64_t value);
    CJson& UInt(uint64_t value);
    CJson& Bool(bool value);
    CJson& Null();
    CJson& Float(float value);
    CJson& Floats(const float* values, size_t count);
    const std::string& Text() const { return text_; }

private:
    void Separate();
    void Quote(const std::string& bytes);
    std::string text_;
    std::vector<bool> hasItems_;
    bool afterKey_ = false;
};

} // namespace vexlan::cli
