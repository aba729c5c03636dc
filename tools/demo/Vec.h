#pragma once

// The demo generator's points and directions.

#include <cmath>

namespace vexlan::demo {

struct Vec {
    float x = 0, y = 0, z = 0;
};

inline Vec operator+(Vec a, Vec b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vec operator-(Vec a, Vec b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vec operator*(Vec a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}
inline float Dot(Vec a, Vec b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline Vec Cross(Vec a, Vec b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
// The direction of `v`; straight up for a zero vector.
inline Vec Unit(Vec v) {
    const float length = std::sqrt(Dot(v, v));
    return length > 0 ? v * (1.0f / length) : Vec{0, 0, 1};
}

} // namespace vexlan::demo
