#pragma once
// Message boxes and the file, colour and font dialogs open centred over the screen that asked
// for them (or over the desktop when none did), kept inside the desktop's usable area.

class QWidget;

namespace ovelle {

// Moves `dialog` so that its centre is the centre of `over` (of the screen's available area
// when `over` is null).
void CenterOver(QWidget* dialog, QWidget* over);

// From now on, whenever `dialog` is shown or changes its size while shown, it is moved so that
// its centre is the centre of `over` (the available area of the screen when `over` is null).
void CenterOverOnShow(QWidget* dialog, QWidget* over);

}  // namespace ovelle
