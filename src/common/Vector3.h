#pragma once

#include <cmath>

namespace vexlan {

// World-space vector; the world is z-up, units are world units.
struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

inline Vector3 operator+(Vector3 a, Vector3 b) {
    return {a.x + b.x, a.y + b.y, a.z + b.z};
}
inline Vector3 operator-(Vector3 a, Vector3 b) {
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}
inline Vector3 operator*(Vector3 a, float s) {
    return {a.x * s, a.y * s, a.z * s};
}

inline Vector3 Cross(Vector3 a, Vector3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Dot(Vector3 a, Vector3 b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
}
inline float Length(Vector3 a) {
    return std::sqrt(Dot(a, a));
}

// Unguarded on purpose: callers that may hold a zero vector check it themselves.
inline Vector3 Normalise(Vector3 a) {
    const float length = Length(a);
    return {a.x / length, a.y / length, a.z / length};
}

} // namespace vexlan
