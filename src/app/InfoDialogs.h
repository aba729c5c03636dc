#pragma once

#include <QString>

class QDialog;
class QWidget;

namespace vexlan {

// "Vexlan controls": every key, shortcut and mouse gesture the program knows, from the controls
// table the 3D view and the menus take theirs from.
void ShowControlsDialog(QWidget* parent);
// The dialog itself, not yet shown (tests read it).
QDialog* MakeControlsDialog(QWidget* parent);
// "About Vexlan": the program, its version and licence, and the libraries it uses;
// `renderer` names the OpenGL driver that draws the 3D view.
void ShowAboutDialog(QWidget* parent, const QString& renderer);
QDialog* MakeAboutDialog(QWidget* parent, const QString& renderer);

} // namespace vexlan
