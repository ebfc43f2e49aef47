#pragma once
// The screens' text boxes, single-line or multi-line, through one set of calls: whether one
// is read-only, making it so with the grey a read-only box has, and showing its text's start.
// Dialog and PlayMedia (which locks Learn's typed answer while a clip plays) both use it.

class QWidget;

namespace ovelle {

// False for anything that is not a text box.
bool IsReadOnlyBox(const QWidget* box);
// Read-only boxes are grey; a writable one is white unless KeepGrey made it always grey.
// Anything that is not a text box is left alone.
void SetBoxReadOnly(QWidget* box, bool readOnly);
// A box that stays grey while it is writable (the kGrey style); paints it.
void KeepGrey(QWidget* box);
// Grey or white background, grey whenever the box is disabled.
void PaintBoxBackground(QWidget* box, bool grey);
// A read-only box shows the start of its text, however long the text and whatever its font.
void ShowStart(QWidget* box);

}  // namespace ovelle
