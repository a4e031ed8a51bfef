// Small value types for the engine layer: vectors, quaternions, colours.
// Header only; no dependencies beyond <cmath>.
#pragma once

#include <cmath>

namespace platform {

struct Vec2 {
  float x = 0, y = 0;
};

struct Vec3 {
  float x = 0, y = 0, z = 0;

  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}

  Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  Vec3 operator-() const { return {-x, -y, -z}; }
  Vec3& operator+=(Vec3 o) { return *this = *this + o; }
  Vec3& operator-=(Vec3 o) { return *this = *this - o; }
  bool operator==(const Vec3&) const = default;
  // Component-wise product, used for scales.
  Vec3 scaled(Vec3 o) const { return {x * o.x, y * o.y, z * o.z}; }
  float length() const { return std::sqrt(x * x + y * y + z * z); }
};

// Unit quaternion; x, y, z, w are public because game rules read them (for
// example the z component of a wheel's rotation).
struct Quat {
  float x = 0, y = 0, z = 0, w = 1;

  static Quat identity() { return {}; }
  // Rotation of `degrees` about `axis` (need not be normalised).
  static Quat angleAxis(float degrees, Vec3 axis);
  // Euler angles in degrees, applied z, then x, then y (the usual order for
  // a y-up world).
  static Quat euler(Vec3 degrees);
  // Euler angles in degrees, each in [0, 360).
  Vec3 eulerDegrees() const;

  Quat operator*(const Quat& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
  }
  Vec3 rotate(Vec3 v) const;
  Quat inverse() const { return {-x, -y, -z, w}; }
  Quat normalized() const;
};

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  bool operator==(const Color&) const = default;
};

inline Quat Quat::angleAxis(float degrees, Vec3 axis) {
  float len = axis.length();
  if (len == 0) return {};
  float half = degrees * 0.5f * 3.14159265358979f / 180.0f;
  float s = std::sin(half) / len;
  return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
}

inline Quat Quat::euler(Vec3 d) {
  return angleAxis(d.y, {0, 1, 0}) * angleAxis(d.x, {1, 0, 0}) * angleAxis(d.z, {0, 0, 1});
}

inline Vec3 Quat::rotate(Vec3 v) const {
  // v' = q v q*, expanded.
  Vec3 u{x, y, z};
  auto cross = [](Vec3 a, Vec3 b) {
    return Vec3{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  };
  Vec3 t = cross(u, v) * 2.0f;
  return v + t * w + cross(u, t);
}

inline Quat Quat::normalized() const {
  float n = std::sqrt(x * x + y * y + z * z + w * w);
  if (n == 0) return {};
  return {x / n, y / n, z / n, w / n};
}

inline Vec3 Quat::eulerDegrees() const {
  constexpr float kDeg = 180.0f / 3.14159265358979f;
  float sinx = 2 * (w * x - y * z);
  float ex;
  if (std::fabs(sinx) >= 1)
    ex = std::copysign(90.0f, sinx);
  else
    ex = std::asin(sinx) * kDeg;
  float ey = std::atan2(2 * (w * y + x * z), 1 - 2 * (x * x + y * y)) * kDeg;
  float ez = std::atan2(2 * (w * z + x * y), 1 - 2 * (x * x + z * z)) * kDeg;
  auto wrap = [](float a) { a = std::fmod(a, 360.0f); return a < 0 ? a + 360.0f : a; };
  return {wrap(ex), wrap(ey), wrap(ez)};
}

}  // namespace platform
