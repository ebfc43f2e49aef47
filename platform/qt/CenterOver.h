#pragma once
// Where every window of the program opens. Screens, the playback window and the picture
// window: centred across the screen, a caption-bar height (plus a gap) below its top. Message
// boxes and the file, colour and font dialogs: centred over the screen that asked for them (or
// over the desktop when none did), kept inside the desktop's usable area.

class QRect;
class QWidget;

namespace ovelle {

// Moves `window` (size unchanged) so that it is centred across the usable area of its screen
// with its top edge one caption-bar height plus `gap` pixels below the top of that area; at the
// top instead when `topWhenTaller` and it is at least as high as that area.
void PlaceBelowCaption(QWidget& window, int gap, bool topWhenTaller = false);

// Moves `dialog` so that its centre is the centre of `over` (of the screen's available area
// when `over` is null).
void CenterOver(QWidget* dialog, QWidget* over);

// From now on, whenever `dialog` is shown or changes its size while shown, it is moved so that
// its centre is the centre of `over` (the available area of the screen when `over` is null).
void CenterOverOnShow(QWidget* dialog, QWidget* over);

// The frame of the top-level window `window` where the window server has it, in Qt's
// coordinates. Qt's own idea can be stale under a reparenting window manager: the position a
// window has inside its new frame, (0, 0), is sometimes taken for its place on the desktop.
QRect PlacedFrame(const QWidget& window);

}  // namespace ovelle
