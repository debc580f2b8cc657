#pragma once
// How many pixels the page fills each frame. A phone's screen at its full pixel ratio (3 on most)
// holds more pixels than a browser can fill at 60 frames a second, while the game's own work is
// small: so the canvas is sized at the device's ratio up to a cap (text and UI stay sharp at 2),
// and the world is drawn at a share of that (GlRenderer::SetWorldScale), lowered while frames
// come too slowly and raised again, a step at a time, while they keep up. The player can ask for
// full resolution in the settings (no cap, whole world). A step down that brought no faster
// frames means the pixels were not what held the device back (a busy CPU): the step is taken
// back and no other is tried for a while, so the picture is not given up for nothing.
//
// Fed the time between the browser's frames; plain logic, no browser calls.
namespace web {

struct PixelBudgetTuning {
  float ratioCap = 2.f;          // the canvas's pixel ratio at most
  float lowestWorldScale = 0.5f;  // below this the world turns to mush
  float stepDown = 0.1f;
  float stepUp = 0.05f;
  double slowMs = 1000.0 / 52;  // a window's mean interval above this lowers the world
  double fastMs = 1000.0 / 57;  // and below this, for `holdFrames`, raises it
  int window = 30;              // frames per decision
  int holdFrames = 120;         // good frames before a step up
  int longestHold = 1920;       // the hold doubles each time a step up had to be taken back
  double leastGain = 0.04;      // share a step down must take off the mean interval to be kept
  int downHoldFrames = 1800;    // after a step down that did not help, none for this long
  double skipMs = 250;          // a longer interval is a pause or a hidden tab, not a slow frame
};

class PixelBudget {
 public:
  explicit PixelBudget(PixelBudgetTuning tuning = {});

  void SetFullResolution(bool on);
  bool FullResolution() const { return fullResolution_; }
  // One frame, `intervalMs` after the one before.
  void Frame(double intervalMs);
  // The canvas's pixels per CSS pixel on a device of `deviceRatio`.
  float CanvasRatio(float deviceRatio) const;
  // The share of the canvas's width and height the world is drawn at, in [lowestWorldScale, 1].
  float WorldScale() const { return fullResolution_ ? 1.f : worldScale_; }
  // Good frames needed now before the next step up.
  int HoldFrames() const { return hold_; }
  // Frames before a step down may be tried again (after one that did not help).
  int DownHoldFrames() const { return downHold_; }

 private:
  void Decide(double meanMs);

  PixelBudgetTuning tuning_;
  bool fullResolution_ = false;
  float worldScale_ = 1.f;
  double sum_ = 0;
  int samples_ = 0;
  int goodFrames_ = 0;
  int hold_;
  bool lastStepUp_ = false;  // a step down right after one up means the step up was too far
  double meanBeforeStepDown_ = 0;  // set for the window right after a step down
  float scaleBeforeStepDown_ = 1.f;
  int downHold_ = 0;
};

}  // namespace web
