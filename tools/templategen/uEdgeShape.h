#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// One edge of the cut: a straight line across a strip with a classic knob (neck and bulb) in
// its middle. Lengths are pixels; u runs along the edge, v across it, v > 0 towards the side the
// knob bulges into.
struct TKnobShape {
  double Centre = 0;         // u of the middle of the neck
  double ShoulderLeft = 0;   // u where the straight part ends before the neck
  double ShoulderRight = 0;  // u where it resumes after the neck
  double NeckLeft = 0;       // half-widths of the neck at its narrowest, each side
  double NeckRight = 0;
  double NeckHeightLeft = 0;  // v of the narrowest points
  double NeckHeightRight = 0;
  double BulbSkew = 0;        // u of the bulb's centre against the neck's
  double BulbRadiusU = 0;     // the bulb is an ellipse with these radii...
  double BulbRadiusV = 0;
  double Height = 0;          // ...whose top lies at this v
  double JoinLeft = 0;        // angles (radians) below the bulb's equator where the neck joins it
  double JoinRight = 0;
  int Direction = 1;          // +1: bulges into side B (a tab of side A); -1: into side A
};

struct TPointF {
  double X = 0;
  double Y = 0;
};

// The outline in strip pixel coordinates as a fine polyline from one end of the strip to the
// other. A horizontal strip (length x depth) runs left to right along y = depth / 2, side A
// below; a vertical one (depth x length) runs top to bottom along x = depth / 2, side A left.
// Side A therefore always lies right of the direction of travel (y pointing down).
std::vector<TPointF> EdgeOutline(const TKnobShape& k, double length, int32_t depth, bool vertical);

// One coverage field from which both masks are derived, so the two sides are exact complements.
struct TEdgeField {
  int32_t Width = 0;
  int32_t Height = 0;
  std::vector<uint8_t> SideA;   // 1 when the pixel centre lies on side A
  std::vector<float> Distance;  // from the pixel centre to the outline; large beyond the band
  std::vector<float> NormalX;   // unit normal of the nearest outline piece, pointing to side B
  std::vector<float> NormalY;

  size_t Index(int32_t x, int32_t y) const { return size_t(y) * size_t(Width) + size_t(x); }
};

constexpr float kFarDistance = 1e6f;

// Distances and normals are exact within band pixels of the outline and kFarDistance beyond.
TEdgeField BuildEdgeField(const std::vector<TPointF>& outline, int32_t width, int32_t height,
                          bool vertical, float band);
