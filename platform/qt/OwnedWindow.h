#pragma once
// A modeless window that belongs to a screen (an activity's picture) and stays above it.

class QWidget;

namespace ovelle {

// `window` (a top-level with a parent) is raised again whenever its owner, the parent's
// window, is activated or clicked. Being transient for the owner is not enough: when one of a
// chain of modal screens is raised (a click on the owner, a message box coming or going),
// openbox raises the whole modal chain above every non-modal window of it.
void KeepAboveOwner(QWidget& window);

}  // namespace ovelle
