#pragma once
// Closing windows as on any desktop: what the main window's close button, Alt+F4 and a task
// bar's Close do, and the welcome screen's own close. With only the welcome screen up, its
// "Done - Exit Program" runs (which saves nothing: every way back to the welcome screen has
// saved already). With another screen open above it, the topmost screen comes to the front and
// nothing closes. Any other screen the window manager closes acts as its Esc (Dialog does that).

namespace ovelle {

void CloseAsOnADesktop();

}  // namespace ovelle
