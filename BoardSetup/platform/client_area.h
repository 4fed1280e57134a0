// A form's client area: where its controls are placed, and whether it scrolls.

#pragma once

class QWidget;

namespace BoardSetup {

// The widget on which a form's controls are placed: the form itself, a main window's central
// widget, or, where the central widget is a scroll area, the widget that scrolls in it.
QWidget* ClientAreaOf(QWidget* form);

// Whether the widget is a main window's client area (central, or scrolling in the central
// scroll area), whose outer size is the window's.
bool IsMainClientArea(const QWidget* widget);

// Whether a client area that scrolls has been scrolled away from its resting place.
bool IsScrolled(const QWidget* clientArea);

}  // namespace BoardSetup
