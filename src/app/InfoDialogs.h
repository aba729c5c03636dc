#pragma once

class QWidget;

namespace vexlan {

// "Vexlan controls": what the keys and the mouse do.
void ShowControlsDialog(QWidget* parent);
// "About Vexlan".
void ShowAboutDialog(QWidget* parent);

} // namespace vexlan
