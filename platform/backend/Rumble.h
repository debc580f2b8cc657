#pragma once
// Controller vibration. Uses the first connected game controller that can rumble; without one
// it does nothing. Call from the main thread while a Window is open.
namespace bl {

// `strength` in [0, 1]. True when a controller took the request.
bool Rumble(int durationMs, float strength);

}  // namespace bl
