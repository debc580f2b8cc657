#pragma once
// A ribbon through a list of points. Points are world positions when `useWorldSpace`, else
// local to the transform. With LineAlignment::TransformZ the ribbon lies in the transform's XY
// plane (facing along its Z), otherwise it turns to face the camera. Texture mode Tile repeats
// the material's texture once per world unit of length; Stretch spans it once over the line.
#include <span>
#include <vector>

#include "platform/render/Renderer.h"

namespace bl {

enum class LineTextureMode : uint8_t { Stretch, Tile };
enum class LineAlignment : uint8_t { View, TransformZ };

class LineRenderer final : public Renderer {
  BL_COMPONENT(LineRenderer)

 public:
  bool useWorldSpace = true;
  float startWidth = 0.1f;  // world units
  float endWidth = 0.1f;
  Color color{1, 1, 1, 1};  // multiplies the material's colour
  LineTextureMode textureMode = LineTextureMode::Stretch;
  LineAlignment alignment = LineAlignment::View;
  int sortingOrder = 0;  // higher draws later (on top)

  int positionCount() const { return static_cast<int>(points_.size()); }
  // New points start at the origin.
  void SetPositionCount(int count);
  // An index out of range is ignored (one log line per line renderer).
  void SetPosition(int index, const Vec3& point);
  Vec3 GetPosition(int index) const;
  void SetPositions(std::span<const Vec3> points);
  const std::vector<Vec3>& positions() const { return points_; }
  void SetWidth(float width) { startWidth = endWidth = width; }
  // A point of the line in world space.
  Vec3 WorldPoint(int index) const;

  Bounds bounds() const override;

 protected:
  bool IsLine() const override { return true; }

 private:
  void ReportBadIndex(int index) const;
  std::vector<Vec3> points_;
  mutable bool reportedBadIndex_ = false;
};

}  // namespace bl
