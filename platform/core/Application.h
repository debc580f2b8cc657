#pragma once
namespace bl::Application {
// Asks the app to close after the current frame.
void Quit();
bool IsQuitRequested();
}  // namespace bl::Application
