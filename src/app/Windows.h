#pragma once

namespace qv {

class AppContext;
class Navigator;

// Joins every window of the module to the menus, the buttons and the hand-over hooks of
// the application context: one line per window, added by the folder that builds it.
void registerWindows(AppContext& app, Navigator& navigator);

} // namespace qv
