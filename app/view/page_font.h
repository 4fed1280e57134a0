// The product page's font, shared by the main window and the channel plan window.

#pragma once

#include <QFont>

// The installed face that keeps the product page's layout: the declared line, and every mode
// whole in the closed mode list. The main window and the channel plan window both use it.
QFont PageFont();
